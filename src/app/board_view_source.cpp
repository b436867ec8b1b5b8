#include "app/board_view_source.h"

namespace wordloom::app {

void FillBoardView(const board::Program& program, platform::BoardView& view) {
  static_assert(platform::kBoardViewCells == board::kCells);
  const auto& board = program.board;
  view.screen = program.screen;
  for (int i = 1; i <= board::kCells; ++i) {
    // assign() keeps each string's storage: the view is filled on every empty poll.
    view.cipher[static_cast<std::size_t>(i - 1)].assign(board.Cipher(i));
    view.answer[static_cast<std::size_t>(i - 1)].assign(board.Answer(i));
  }
  view.cursor = board.cursor.index;
  view.refused_guess.assign(program.refused_guess);
}

}  // namespace wordloom::app
