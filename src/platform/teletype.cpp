#include "platform/teletype.h"

#include <algorithm>
#include <array>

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

// The bytes that do something other than draw their glyph.
constexpr std::array<bool, 256> MakeControlTable() {
  std::array<bool, 256> control{};
  for (const int code : {7, 8, 9, 10, 13}) control[static_cast<std::size_t>(code)] = true;
  return control;
}
constexpr std::array<bool, 256> kControl = MakeControlTable();

void WriteControl(Machine& machine, std::uint8_t code) {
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
  }
}

// Draws the glyphs at the start of `bytes` up to the first control byte or the end of
// the cursor's row, and returns how many it drew. A document is mostly such runs.
std::size_t DrawRun(Screen& screen, std::string_view bytes) {
  const int columns = screen.geometry().columns;
  if (screen.cursor_column > columns) {
    screen.cursor_column = 1;
    NextRow(screen);
  }
  const std::size_t room = static_cast<std::size_t>(columns - screen.cursor_column + 1);
  const std::size_t limit = std::min(bytes.size(), room);
  std::size_t length = 0;
  while (length < limit && !kControl[static_cast<std::uint8_t>(bytes[length])]) ++length;
  screen.DrawGlyphs(screen.cursor_row, screen.cursor_column, bytes.substr(0, length), kTeletypeColour);
  screen.cursor_column += static_cast<int>(length);
  if (screen.cursor_column > columns) {
    screen.cursor_column = 1;
    NextRow(screen);
  }
  return length;
}
}  // namespace

void WriteTeletype(Machine& machine, std::string_view bytes) {
  Screen& screen = machine.screen();
  while (!bytes.empty()) {
    const auto code = static_cast<std::uint8_t>(bytes.front());
    if (kControl[code]) {
      WriteControl(machine, code);
      bytes.remove_prefix(1);
    } else {
      bytes.remove_prefix(DrawRun(screen, bytes));
    }
  }
}

}  // namespace wordloom::platform
