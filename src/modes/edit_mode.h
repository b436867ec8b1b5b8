// Edit mode: typing the cryptogram into the cipher cells.
#pragma once

#include "board/program.h"

namespace wordloom::modes {

// Returns when Enter is pressed; Esc ends the program.
void RunEditMode(board::Program& program);

}  // namespace wordloom::modes
