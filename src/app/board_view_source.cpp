/*
 * Copies the program's state into a board view and hands it to the presenter ahead of each key
 * wait. Publish has the source refresh the one view_ kept here, shows it if it changed or was not
 * yet shown, and the wait is then passed on.
 */
#include "app/board_view_source.h"

namespace wordloom::app {

namespace {
// Only what differs is copied: the view is brought up to date at every empty poll.
bool Update(std::string& kept, const std::string& current) {
  if (kept == current) return false;
  kept.assign(current);
  return true;
}

bool UpdateCells(const board::Board& board, view::BoardView& view) {
  bool cells_changed = false;
  for (int i = 1; i <= kBoardCells; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    cells_changed |= Update(view.cipher[k], board.Cipher(i));
    cells_changed |= Update(view.answer[k], board.Answer(i));
  }
  // One step per pass, however many cells changed; the assistant compares this number alone to
  // notice new cells.
  if (cells_changed) ++view.cells_generation;
  return cells_changed;
}

bool UpdateRest(const board::Program& program, view::BoardView& view) {
  bool changed = Update(view.refused_guess, program.refused_guess);
  if (view.screen != program.screen || view.cursor != program.board.cursor.index) {
    view.screen = program.screen;
    view.cursor = program.board.cursor.index;
    changed = true;
  }
  return changed;
}
}  // namespace

bool FillBoardView(const board::Program& program, view::BoardView& view) {
  const bool cells_changed = UpdateCells(program.board, view);
  // UpdateRest stands first so that || cannot skip it when cells changed.
  return UpdateRest(program, view) || cells_changed;
}

bool BoardViewSource::operator()(view::BoardView& view) {
  const board::Board& board = program_->board;
  bool cells_changed = false;
  // Empty before the first call, so it differs from any count and the cells are compared.
  if (seen_changes_ != board.cell_changes()) {
    seen_changes_ = board.cell_changes();
    cells_changed = UpdateCells(board, view);
  }
  return UpdateRest(*program_, view) || cells_changed;
}

void BoardViewPublisher::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  Publish();
  presenter_.KeyboardIdle(screen, keys);
}

void BoardViewPublisher::AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  Publish();
  presenter_.AwaitKey(screen, keys);
}

void BoardViewPublisher::Publish() {
  if (!presenter_shows_view_ || !source_) return;
  // The first view goes out even if the source found nothing to change in it.
  if (!(*source_)(view_) && view_published_) return;
  view_published_ = true;
  presenter_shows_view_ = presenter_.ShowBoardView(view_);
}

}  // namespace wordloom::app
