// The board view that presenters are given, taken from the program's state.
#pragma once

#include <cstdint>
#include <optional>

#include "board/program.h"
#include "platform/board_view.h"

namespace wordloom::app {

// Brings `view` up to date with the cells, the cursor, the screen and the latest refused
// guess; returns whether anything changed. Compares every cell.
bool FillBoardView(const board::Program& program, platform::BoardView& view);

// FillBoardView for one program's view, called at every empty poll: compares the cells
// only when the board says they may have changed since the last call.
class BoardViewSource {
 public:
  explicit BoardViewSource(const board::Program& program) : program_(&program) {}
  bool operator()(platform::BoardView& view);

 private:
  const board::Program* program_;
  std::optional<std::uint64_t> seen_changes_;  // the board's count at the last look
};

}  // namespace wordloom::app
