// The yardstick of bench/terminal_keys.sh: a bare ncursesw program that does what a key
// typed on the edit screen visibly does, and nothing else.
//
//   terminal_anchor screen   draws one full screen of 80 x 25 coloured characters, then
//                            waits for a key and ends
//   terminal_anchor keys     the same screen; then for each key typed writes it into the
//                            next cell, moves a two-cell marker after it and refreshes;
//                            Esc ends
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstring>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

void Put(int row, int column, wchar_t character, int pair, attr_t attributes) {
  const wchar_t text[2] = {character, L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, attributes, static_cast<short>(pair), nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void FullScreen() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const wchar_t character = (row + column) % 3 == 0
                                    ? L'─'
                                    : static_cast<wchar_t>(L'A' + (row * kColumns + column) % 26);
      Put(row, column, character, 1 + (row + column) % 4, A_NORMAL);
    }
  }
  wrefresh(stdscr);
}

}  // namespace

int main(int argc, char** argv) {
  const bool keys = argc > 1 && std::strcmp(argv[1], "keys") == 0;
  std::setlocale(LC_CTYPE, "");
  newterm(nullptr, stdout, stdin);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  set_escdelay(25);
  start_color();
  init_pair(1, COLOR_CYAN, COLOR_BLACK);
  init_pair(2, COLOR_WHITE, COLOR_BLACK);
  init_pair(3, COLOR_RED, COLOR_BLACK);
  init_pair(4, COLOR_YELLOW, COLOR_BLACK);
  FullScreen();
  if (!keys) {
    wgetch(stdscr);
  } else {
    // Cells of two terminal columns in 20 columns of 6 rows, as on the board.
    int cell = 0;
    for (int key = wgetch(stdscr); key != 27; key = wgetch(stdscr)) {
      const int row = 5 + 3 * (cell / 20), column = 20 + 2 * (cell % 20);
      // The character goes where the marker stood, over both of its cells.
      Put(row, column, static_cast<wchar_t>(key), 1, A_NORMAL);
      Put(row, column + 1, L' ', 1, A_NORMAL);
      cell = (cell + 1) % 120;
      const int next_row = 5 + 3 * (cell / 20), next_column = 20 + 2 * (cell % 20);
      Put(next_row, next_column, L'▕', 3, A_UNDERLINE);
      Put(next_row, next_column + 1, L'▕', 3, A_UNDERLINE);
      wrefresh(stdscr);
    }
  }
  endwin();
  return 0;
}
