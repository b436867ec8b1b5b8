// Solve mode: typing guesses for the coded letters.
#pragma once

#include "board/program.h"

namespace wordloom::modes {

// Returns when Enter is pressed; Esc ends the program.
void RunSolveMode(board::Program& program);

}  // namespace wordloom::modes
