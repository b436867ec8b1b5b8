// The utilities menu: save, load, delete and list puzzle files.
#pragma once

#include "board/program.h"

namespace wordloom::files {

// Returns with the screen cleared when a key other than F2 to F5 is pressed.
void RunUtilitiesMenu(board::Program& program);

}  // namespace wordloom::files
