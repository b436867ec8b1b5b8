/*
 * Turns a text position into a board cell and a move between cells into arrow keys, then feeds
 * queued keys to the type-ahead buffer in their order.
 */
#include "view/board_click.h"

namespace wordloom::view {

namespace {
// The board's six rows of 20 cells: each row's answers on text row 3r + 1 and its coded
// letters on 3r + 2 (0-based, r from 1), from text column 10.
constexpr int kFirstColumn = 10;
}  // namespace

std::optional<int> BoardCellAt(int row, int column) {
  if (column < kFirstColumn || column >= kFirstColumn + kBoardColumns) return std::nullopt;
  for (int r = 1; r <= kBoardRows; ++r) {
    // Row 8, column 12 matches r = 2 and gives 20 + 2 + 1 = cell 23.
    if (row == 3 * r + 1 || row == 3 * r + 2) return (r - 1) * kBoardColumns + (column - kFirstColumn) + 1;
  }
  return std::nullopt;
}

std::vector<platform::Key> CursorKeysTo(int from, int to) {
  std::vector<platform::Key> keys;
  // A cell off the board gives no keys, just as equal cells do.
  if (from < 1 || from > kBoardRows * kBoardColumns || to < 1 || to > kBoardRows * kBoardColumns) return keys;
  // Cells count from 1, so one is taken off before dividing: from 19 to 42 is two rows down and 17
  // columns left.
  const int rows = (to - 1) / kBoardColumns - (from - 1) / kBoardColumns;
  const int columns = (to - 1) % kBoardColumns - (from - 1) % kBoardColumns;
  for (int i = 0; i < (rows < 0 ? -rows : rows); ++i)
    keys.push_back(platform::Key{0, rows < 0 ? platform::scan::kUp : platform::scan::kDown});
  for (int i = 0; i < (columns < 0 ? -columns : columns); ++i)
    keys.push_back(platform::Key{0, columns < 0 ? platform::scan::kLeft : platform::scan::kRight});
  return keys;
}

bool MoveQueuedKeys(std::deque<platform::Key>& queued, platform::TypeAheadBuffer& keys) {
  bool moved = false;
  // Room is checked before each push, so a key leaves the queue only when the buffer can take it.
  while (!queued.empty() && keys.size() < platform::TypeAheadBuffer::kCapacity) {
    keys.Push(queued.front());
    queued.pop_front();
    moved = true;
  }
  return moved;
}

}  // namespace wordloom::view
