#include "platform/teletype.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Where a long text can start to leave the same screen: every row it writes before that
// point scrolls away before it ends. The 25 line feeds after the point scroll the whole
// screen up 25 times, wherever the cursor stands at their start, once it is at row 25;
// and it is at row 25, column 1 after the 25 or more line feeds before the point when
// they end in CR LF. The text before the point then matters only for its bells.
std::size_t ScrolledAway(std::string_view bytes) {
  std::size_t end = bytes.size();
  for (int feeds = 0; feeds <= kTextRows; ++feeds) {
    const void* found = end == 0 ? nullptr : memrchr(bytes.data(), '\n', end);
    if (found == nullptr) return 0;
    end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
  }
  // `end` is the line feed before the last 25: the text up to it must hold 24 more.
  if (end == 0 || bytes[end - 1] != '\r') return 0;
  std::size_t from = 0;
  for (int feeds = 0; feeds < kTextRows; ++feeds) {
    const void* found = std::memchr(bytes.data() + from, '\n', end + 1 - from);
    if (found == nullptr) return 0;
    from = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
  }
  return end + 1;
}
}  // namespace

void WriteTeletype(Machine& machine, std::string_view bytes) {
  Screen& screen = machine.screen();
  if (const std::size_t away = ScrolledAway(bytes); away != 0) {
    const std::string_view gone = bytes.substr(0, away);
    for (std::size_t at = 0;;) {
      const void* bell = std::memchr(gone.data() + at, 7, gone.size() - at);
      if (bell == nullptr) break;
      machine.Bell();
      at = static_cast<std::size_t>(static_cast<const char*>(bell) - gone.data()) + 1;
    }
    screen.ClearTextRows(1, kTextRows);
    screen.cursor_row = kTextRows;
    screen.cursor_column = 1;
    bytes.remove_prefix(away);
  }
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
