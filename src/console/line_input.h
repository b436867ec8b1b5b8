// The line input with a prompt: one line typed and edited in place on the text screen,
// and the one value taken from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace wordloom::console {

// The longest line the user can type.
inline constexpr std::size_t kInputLineLimit = 255;

// Writes `prompt` and "? " at the text cursor in the text colour, lets the user type and
// edit one line after it, and returns the value taken from that line when Enter is
// pressed. An entry that does not give exactly one value is refused with
// "Redo from start" and asked for again below. Ctrl-C or Ctrl-Break ends the program.
std::string PromptInput(Console& console, std::string_view prompt);

// The value of a finished input line: blanks in front skipped; a quoted value up to the
// closing quote (or the end); otherwise up to a comma, trailing blanks removed. Nothing
// but blanks may follow the value: anything else refuses the entry (no value).
std::optional<std::string> TakeInputValue(std::string_view line);

}  // namespace wordloom::console
