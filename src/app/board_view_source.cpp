#include "app/board_view_source.h"

namespace wordloom::app {

namespace {
// Only what differs is copied: the view is brought up to date at every empty poll.
bool Update(std::string& kept, const std::string& current) {
  if (kept == current) return false;
  kept.assign(current);
  return true;
}
}  // namespace

bool FillBoardView(const board::Program& program, platform::BoardView& view) {
  static_assert(platform::kBoardViewCells == board::kCells);
  const auto& board = program.board;
  bool cells_changed = false;
  for (int i = 1; i <= board::kCells; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    cells_changed |= Update(view.cipher[k], board.Cipher(i));
    cells_changed |= Update(view.answer[k], board.Answer(i));
  }
  if (cells_changed) ++view.cells_generation;
  bool changed = cells_changed;
  changed |= Update(view.refused_guess, program.refused_guess);
  if (view.screen != program.screen || view.cursor != board.cursor.index) {
    view.screen = program.screen;
    view.cursor = board.cursor.index;
    changed = true;
  }
  return changed;
}

}  // namespace wordloom::app
