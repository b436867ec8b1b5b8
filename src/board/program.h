// The program-wide state: the console, the board, and the few values that start-up and
// the error handler set for the screens that read them.
#pragma once

#include <string>

#include "board/board.h"
#include "console/console.h"
#include "platform/board_view.h"

namespace wordloom::board {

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
  // The screen the program is on, and the guess solve mode refused as a duplicate at its
  // latest key (empty when it refused none): read by what is shown beside the picture.
  platform::ProgramScreen screen = platform::ProgramScreen::kTitle;
  std::string refused_guess;
};

}  // namespace wordloom::board
