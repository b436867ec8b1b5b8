// The program-wide state: the console, the board, and the few values that start-up and
// the error handler set for the screens that read them.
#pragma once

#include <string>

#include "board/board.h"
#include "console/console.h"

namespace wordloom::board {

struct Program {
  explicit Program(console::Console& c) : console(c) {}

  console::Console& console;
  Board board;
  // 1 when "wordloom.doc" was in the current directory at start-up, else 0.
  double documentation_flag = 0;
  // "" or "ERR53": set by the error handler after a missing file, tested by the menu.
  std::string missing_file_marker;
  int last_error_number = 0;
};

}  // namespace wordloom::board
