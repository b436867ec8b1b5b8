#include "platform/teletype.h"

#include <algorithm>

namespace wordloom::platform {

namespace {
constexpr int kTabWidth = 8;

void NextRow(Screen& screen) {
  if (screen.cursor_row >= kTextRows) {
    screen.ScrollTextRowsUp(1, kTextRows);
    screen.cursor_row = kTextRows;
  } else {
    ++screen.cursor_row;
  }
}

void Draw(Screen& screen, std::uint8_t code) {
  const int columns = screen.geometry().columns;
  // The console leaves a full row with its cursor one past the last column; the next
  // character belongs at the start of the next row, as it would for the console.
  if (screen.cursor_column > columns) {
    screen.cursor_column = 1;
    NextRow(screen);
  }
  screen.DrawGlyph(screen.cursor_row, screen.cursor_column, code, kTeletypeColour);
  if (++screen.cursor_column > columns) {
    screen.cursor_column = 1;
    NextRow(screen);
  }
}

void WriteByte(Machine& machine, std::uint8_t code) {
  Screen& screen = machine.screen();
  switch (code) {
    case 7:
      machine.Bell();
      return;
    case 8:
      screen.cursor_column = std::max(1, std::min(screen.cursor_column, screen.geometry().columns + 1) - 1);
      return;
    case 9:
      do {
        Draw(screen, ' ');
      } while ((screen.cursor_column - 1) % kTabWidth != 0);
      return;
    case 10:
      NextRow(screen);
      return;
    case 13:
      screen.cursor_column = 1;
      return;
    default:
      Draw(screen, code);
  }
}
}  // namespace

void WriteTeletype(Machine& machine, std::string_view bytes) {
  for (char c : bytes) WriteByte(machine, static_cast<std::uint8_t>(c));
}

}  // namespace wordloom::platform
