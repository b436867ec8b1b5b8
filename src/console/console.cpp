/*
 * Turns console calls into operations on the machine's screen, keyboard, speaker and files.
 * WriteText passes characters through WriteCharacter, which acts on control codes, to
 * DrawCharacter, which wraps; WriteGlyphs skips the middle step. Cursor and colours live in the
 * machine's screen, not here, so code that uses that screen directly shares them. Failed calls end
 * in RaiseError, which can return, so its callers must change nothing and return at once.
 */
#include "console/console.h"

#include <algorithm>
#include <utility>

#include "platform/dos_errors.h"

namespace wordloom::console {

namespace {
constexpr int kTextAreaLastRow = 24;  // rows 1..24 scroll; row 25 never does
constexpr int kLastRow = 25;

platform::VideoMode ToVideoMode(ScreenMode mode) {
  return mode == ScreenMode::kWorking ? platform::VideoMode::kWorking : platform::VideoMode::kDocument;
}
}  // namespace

Console::Console(platform::Machine& machine) : machine_(machine) {}

// ---- Screen ----

void Console::SetScreenMode(ScreenMode mode) {
  const auto video_mode = ToVideoMode(mode);
  // The flag makes the first call select a mode even when the screen already reports that one;
  // without it the clearing would be skipped.
  if (mode_selected_ && screen().mode() == video_mode) return;
  screen().SelectMode(video_mode);
  mode_selected_ = true;
}

void Console::SetColour(int text) {
  if (text < 0 || text > 15) return RaiseError(platform::dos_error::kIllegalFunctionCall);
  screen().text_colour = text;
}

void Console::SetColour(int text, int background) {
  // Both values are checked before either is stored, so a bad background does not leave a new text
  // colour behind.
  if (text < 0 || text > 15 || background < 0 || background > 15)
    return RaiseError(platform::dos_error::kIllegalFunctionCall);
  screen().text_colour = text;
  screen().SetBackground(background);
}

void Console::SetTextCursor(int row, int column) {
  if (row < 1 || row > kLastRow || column < 1 || column > columns())
    return RaiseError(platform::dos_error::kIllegalFunctionCall);
  screen().cursor_row = row;
  screen().cursor_column = column;
}

void Console::LineEnd() {
  auto& s = screen();
  // Row 25 takes this branch as well: the text area scrolls, row 25 keeps its content and the
  // cursor goes up to row 24.
  if (s.cursor_row >= kTextAreaLastRow) {
    s.ScrollTextRowsUp(1, kTextAreaLastRow);
    s.cursor_row = kTextAreaLastRow;
  } else {
    ++s.cursor_row;
  }
  s.cursor_column = 1;
}

void Console::DrawCharacter(unsigned char c) {
  auto& s = screen();
  // The wrap is put off until a character needs the room. Filling column 40 of 40 leaves the
  // cursor at 41, so a line end that follows moves down one row, not two.
  if (s.cursor_column > columns()) LineEnd();
  s.DrawGlyph(s.cursor_row, s.cursor_column, c, static_cast<std::uint8_t>(s.text_colour));
  ++s.cursor_column;
}

void Console::WriteCharacter(unsigned char c) {
  auto& s = screen();
  const int width = columns();
  switch (c) {
    case 7:
      Bell();
      return;
    case 9:
      // At least one blank, then on to the next column 8k + 1.
      do {
        // From column 1 the blanks end at column 9; from column 9 they go on to 17, because one is
        // drawn before the test.
        DrawCharacter(' ');
      } while ((s.cursor_column - 1) % 8 != 0 && s.cursor_column <= width);
      return;
    case 10:
    case 13:
      LineEnd();
      return;
    case 11:
      s.cursor_row = 1;
      s.cursor_column = 1;
      return;
    case 12:
      // Unlike ClearScreen, this leaves row 25 standing.
      s.ClearTextRows(1, kTextAreaLastRow);
      s.cursor_row = 1;
      s.cursor_column = 1;
      return;
    case 28:
      if (s.cursor_column < width) {
        ++s.cursor_column;
      } else if (s.cursor_row < kTextAreaLastRow) {
        ++s.cursor_row;
        s.cursor_column = 1;
      }
      return;
    case 29:
      if (s.cursor_column > 1) {
        // A cursor waiting past the edge, at width + 1, steps back onto the last column.
        s.cursor_column = std::min(s.cursor_column, width + 1) - 1;
      } else if (s.cursor_row > 1 && s.cursor_row < kLastRow) {
        --s.cursor_row;
        s.cursor_column = width;
      }
      return;
    case 30:
      if (s.cursor_row > 1 && s.cursor_row < kLastRow) --s.cursor_row;
      return;
    case 31:
      if (s.cursor_row < kTextAreaLastRow) ++s.cursor_row;
      return;
    default:
      DrawCharacter(c);
  }
}

void Console::WriteText(std::string_view text, bool line_end) {
  const int length = static_cast<int>(text.size());
  // With 40 columns and the cursor at 35, six cells are left: six characters stay, seven move
  // down. At column 1 nothing moves, since a fresh row offers no more room; a longer item wraps
  // while it is drawn.
  const int column = screen().cursor_column;
  // An item that does not fit into the rest of the row starts on the next one.
  if (length > columns() - column + 1 && column != 1) LineEnd();
  for (char c : text) WriteCharacter(static_cast<unsigned char>(c));
  if (line_end) LineEnd();
}

void Console::WriteGlyphs(std::string_view text, bool line_end) {
  const int length = static_cast<int>(text.size());
  const int column = screen().cursor_column;
  if (length > columns() - column + 1 && column != 1) LineEnd();
  for (char c : text) DrawCharacter(static_cast<unsigned char>(c));
  if (line_end) LineEnd();
}

void Console::WriteNumber(int value, bool line_end) {
  std::string item = value < 0 ? "-" : " ";
  // Widened to long before negating, because the lowest int has no positive counterpart in int. 7
  // gives " 7 " and -7 gives "-7 ".
  item += std::to_string(value < 0 ? -static_cast<long>(value) : static_cast<long>(value));
  item += ' ';
  WriteText(item, line_end);
}

void Console::ClearScreen() {
  screen().ClearTextRows(1, kLastRow);
  screen().cursor_row = 1;
  screen().cursor_column = 1;
}

void Console::DrawRectangle(int x1, int y1, int x2, int y2, int colour) {
  if (colour < 0 || colour > 15) return RaiseError(platform::dos_error::kIllegalFunctionCall);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const auto c = static_cast<std::uint8_t>(colour);
  auto& s = screen();
  for (int x = x1; x <= x2; ++x) {
    s.SetPixel(x, y1, c);
    s.SetPixel(x, y2, c);
  }
  for (int y = y1; y <= y2; ++y) {
    s.SetPixel(x1, y, c);
    s.SetPixel(x2, y, c);
  }
}

int Console::cursor_row() const { return screen().cursor_row; }
int Console::cursor_column() const { return screen().cursor_column; }
int Console::columns() const { return screen().geometry().columns; }
int Console::text_colour() const { return screen().text_colour; }

// ---- Keyboard and speaker ----

std::string Console::PollKey() {
  for (;;) {
    auto key = machine_.PollKey();
    if (!key) return "";
    if (key->ctrl_break) continue;  // dropped; the poll goes on with the next key
    if (key->extended()) return std::string{'\0', static_cast<char>(key->scan)};
    return std::string(1, static_cast<char>(key->character));
  }
}

std::string Console::WaitKey() {
  const auto key = machine_.WaitKey();
  if (key.ctrl_break || key.extended()) return std::string(1, '\0');
  return std::string(1, static_cast<char>(key.character));
}

void Console::Bell() { machine_.Bell(); }

// ---- Process ----

void Console::EndProgram() { machine_.Exit(0); }

void Console::EndProgramByBreak() { machine_.Exit(platform::kBreakExitStatus); }

// ---- Errors ----

void Console::SetErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }

void Console::RaiseError(int number) {
  // A failure inside the handler ends the program here instead of calling the handler again
  // without end. The number is stored before the handler runs, so ErrorNumber() already answers
  // for this failure inside it.
  if (!handler_ || handler_running_) machine_.Exit(1);
  error_number_ = number;
  handler_running_ = true;
  // Copied so that a handler that installs another one while it runs stays intact.
  const ErrorHandler handler = handler_;
  handler();
  handler_running_ = false;
}

// ---- Files ----

void Console::RenameFile(std::string_view old_name, std::string_view new_name) {
  if (int error = machine_.files().Rename(old_name, new_name)) RaiseError(error);
}

}  // namespace wordloom::console
