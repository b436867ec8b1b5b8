// The board view that presenters are given, taken from the program's state.
#pragma once

#include "board/program.h"
#include "platform/board_view.h"

namespace wordloom::app {

// Copies the cells, the cursor, the screen and the latest refused guess into `view`.
void FillBoardView(const board::Program& program, platform::BoardView& view);

}  // namespace wordloom::app
