// A click on the picture's board: which cell it lands on, and the arrow keys that take the
// board cursor there, so that a click moves the cursor exactly as typed arrows would.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "shape/board_shape.h"

namespace wordloom::view {

// The board cell (1 to 120) shown at text cell (row, column) of the 40 x 25 grid, 0-based:
// its coded letter or its answer above it; nothing elsewhere.
std::optional<int> BoardCellAt(int row, int column);

// Up or Down, then Left or Right, the fewest of each from cell `from` to cell `to` (1 to
// 120) without passing an edge of the board, where the arrows wrap.
std::vector<platform::Key> CursorKeysTo(int from, int to);

// A click's keys, queued, go into the type-ahead buffer as far as it has room; the rest wait
// for it to empty. Whether any went in.
bool MoveQueuedKeys(std::deque<platform::Key>& queued, platform::TypeAheadBuffer& keys);

}  // namespace wordloom::view
