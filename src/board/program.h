// The program-wide state: the console, the board, and the few values that start-up and
// the error handler set for the screens that read them.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"
#include "console/console.h"
#include "view/board_view.h"

namespace wordloom::board {

// Told of the moments when a board is about to be lost, so that it can be kept (the board
// history). The program works the same with or without one.
class BoardWatcher {
 public:
  virtual ~BoardWatcher() = default;
  // The title is left: `board` is the program's board from now on, until ProgramEnds.
  virtual void BoardInUse(const Board& board) = 0;
  // `board` is about to be lost: the program's board just before Delete ("delete") or a
  // load ("load"), a puzzle file's board just before it is replaced ("replaced NAME") or
  // deleted ("deleted NAME").
  virtual void BeforeLoss(const Board& board, std::string_view reason) = 0;
  // The program is ending, by whatever path, with `board`.
  virtual void ProgramEnds(const Board& board) = 0;
};

struct Program {
  explicit Program(console::Console& c) : console(c) {}

  console::Console& console;
  Board board;
  // 1 when "wordloom.doc" was in the current directory at start-up, else 0.
  double documentation_flag = 0;
  // "" or "ERR" and the number of the last file error ("ERR53" for a missing file): set
  // by the error handler, cleared and tested by the menu.
  std::string missing_file_marker;
  int last_error_number = 0;
  // True while the menu runs a file operation: the error handler then reports an error
  // and lets the program go on instead of ending it.
  bool file_operation_running = false;
  // Whoever keeps the board history; none in most runs.
  BoardWatcher* watcher = nullptr;
  // The screen the program is on, and the guess solve mode refused as a duplicate at its
  // latest key (empty when it refused none): read by what is shown beside the picture.
  view::ProgramScreen screen = view::ProgramScreen::kTitle;
  std::string refused_guess;
};

// Tells the program's watcher, if it has one, that `board` is about to be lost.
inline void ReportLoss(const Program& program, const Board& board, std::string_view reason) {
  if (program.watcher) program.watcher->BeforeLoss(board, reason);
}

}  // namespace wordloom::board
