// Key scripts for the headless run: the keys a person would type, written as text.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::headless {

struct ScriptKey {
  platform::Key key;
  bool ahead = false;  // already waiting in the buffer together with the key before it
};
struct ScriptDump {};  // write a dump at this point
// A click on text cell (row, column) of the picture, 1-based: on a board cell in edit or
// solve mode the presenter types the arrows that take the cursor there.
struct ScriptClick {
  int row = 0;
  int column = 0;
};

using ScriptStep = std::variant<ScriptKey, ScriptDump, ScriptClick>;

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::string error;  // empty when the script is good; else names the bad token
};

// A plain character types itself (UTF-8, mapped to code page 437); <Name> types a named
// key; line ends are ignored. See the README for the names.
ParsedScript ParseKeyScript(std::string_view script);

}  // namespace wordloom::headless
