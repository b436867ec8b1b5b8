// Running one command line through the machine's command interpreter.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace wordloom::console {

// The longest command line the interpreter can be handed behind "/C ".
inline constexpr std::size_t kMaxCommandLine = 124;

// Runs `command_line` and returns when it has finished. The command writes into the
// current picture from the text cursor on, in its own colours; afterwards the text cursor
// stands where the output ended, except that output ending on row 25 is followed by a
// line end (the text area scrolls, the cursor goes to row 24, column 1). A longer command
// line than the interpreter takes fails with error 5 before anything runs; so does an
// interpreter that cannot be started.
void RunCommand(Console& console, std::string_view command_line);

}  // namespace wordloom::console
