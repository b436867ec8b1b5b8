// The board view that presenters are given, taken from the program's state.
#pragma once

#include "board/program.h"
#include "platform/board_view.h"

namespace wordloom::app {

// Brings `view` up to date with the cells, the cursor, the screen and the latest refused
// guess; returns whether anything changed.
bool FillBoardView(const board::Program& program, platform::BoardView& view);

}  // namespace wordloom::app
