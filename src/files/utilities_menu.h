// The utilities menu: save, load, delete and list puzzle files.
#pragma once

#include <string_view>

#include "board/program.h"

namespace wordloom::files {

// Returns with the screen cleared when a key other than F2 to F5 is pressed.
void RunUtilitiesMenu(board::Program& program);

// Prints the directory listing of `pattern` at the text cursor in the text colour: the
// current directory, the matching entries (18 characters each, as many to a line as fit)
// and the free bytes of the drive. No match raises 53 after the first line.
void PrintDirectoryListing(board::Program& program, std::string_view pattern);

}  // namespace wordloom::files
