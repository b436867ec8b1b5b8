// The instructions screen, reached with F7 from the title screen, and the documentation
// viewer it offers.
#pragma once

#include "board/program.h"

namespace wordloom::modes {

// Always returns once the user has left the screen.
void RunInstructionsScreen(board::Program& program);

}  // namespace wordloom::modes
