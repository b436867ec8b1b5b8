/*
 * Moves the cursor over a grid of six rows of twenty cells and paints the cells, the letter pool
 * and the cursor box on the console. Each cursor step changes the pixel position and the cell
 * number together, so the box drawn from x and y stays on the cell that the index names. The
 * drawing functions read the board through its const accessors, so painting leaves its change
 * count alone.
 */
#include "board/board.h"

namespace wordloom::board {

namespace {
// These give (232 - 80) / 8 + 1 = 20 columns and (168 - 48) / 24 + 1 = 6 rows. The left and top
// values must match the starting position in BoardCursor.
constexpr std::int16_t kLeftX = 80;
constexpr std::int16_t kRightX = 232;
constexpr std::int16_t kTopY = 48;
constexpr std::int16_t kBottomY = 168;
constexpr std::int16_t kStepX = 8;
constexpr std::int16_t kStepY = 24;
constexpr int kFirstTextColumn = 11;

void DrawRows(console::Console& console, const Board& board, bool cipher) {
  for (int r = 1; r <= kBoardRows; ++r) {
    // A board row takes three text rows, with the answer just above its cipher: row 1 uses text
    // rows 5 and 6, row 6 uses 20 and 21.
    console.SetTextCursor(3 * r + (cipher ? 3 : 2), kFirstTextColumn);
    for (int c = 1; c <= kBoardColumns; ++c) {
      const int index = kBoardColumns * (r - 1) + c;
      console.WriteGlyphs(CellPicture(cipher ? board.Cipher(index) : board.Answer(index)), false);
    }
  }
  console.WriteText("", true);
}
}  // namespace

void Board::FillPool() {
  for (int k = 1; k <= kPoolSize; ++k) Pool(k) = std::string(1, kAlphabetText[static_cast<std::size_t>(k - 1)]);
}

void Board::CursorRight() {
  cursor.x = static_cast<std::int16_t>(cursor.x + kStepX);
  cursor.index = static_cast<std::int16_t>(cursor.index + 1);
  // The index needs no correction at a row's end, because cells are numbered in reading order:
  // cell 20 at x 232 leads to cell 21 at x 80.
  if (cursor.x > kRightX) {
    cursor.x = kLeftX;
    cursor.y = static_cast<std::int16_t>(cursor.y + kStepY);
    if (cursor.y > kBottomY) {
      cursor.y = kTopY;
      cursor.x = kLeftX;
      cursor.index = 1;
    }
  }
}

void Board::CursorLeft() {
  cursor.x = static_cast<std::int16_t>(cursor.x - kStepX);
  cursor.index = static_cast<std::int16_t>(cursor.index - 1);
  if (cursor.x < kLeftX) {
    cursor.x = kRightX;
    cursor.y = static_cast<std::int16_t>(cursor.y - kStepY);
    if (cursor.y < kTopY) {
      cursor.y = kBottomY;
      cursor.index = kBoardCells;
    }
  }
}

void Board::CursorDown() {
  cursor.index = static_cast<std::int16_t>(cursor.index + kBoardColumns);
  cursor.y = static_cast<std::int16_t>(cursor.y + kStepY);
  // The wrap keeps the column: from cell 105 the index becomes 125, then 5.
  if (cursor.y > kBottomY) {
    cursor.y = kTopY;
    cursor.index = static_cast<std::int16_t>(cursor.index - kBoardCells);
  }
}

void Board::CursorUp() {
  cursor.index = static_cast<std::int16_t>(cursor.index - kBoardColumns);
  cursor.y = static_cast<std::int16_t>(cursor.y - kStepY);
  if (cursor.y < kTopY) {
    cursor.y = kBottomY;
    cursor.index = static_cast<std::int16_t>(cursor.index + kBoardCells);
  }
}

// The blank holds the cell's place: DrawRows writes a row's cells one after another, so an empty
// text would pull the rest of the row left.
std::string CellPicture(std::string_view text) { return text.empty() ? " " : Capitals(text); }

std::string Capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void DrawCipherRows(console::Console& console, const Board& board) {
  console.SetColour(board.cipher_colour);
  DrawRows(console, board, true);
}

void DrawAnswerRows(console::Console& console, const Board& board) {
  console.SetColour(board.answer_colour);
  DrawRows(console, board, false);
  console.SetColour(15);
}

void DrawLettersPanel(console::Console& console, const Board& board) {
  console.SetTextCursor(4, 1);
  console.SetColour(7);
  console.WriteText("Letters", true);
  console.SetTextCursor(5, 1);
  console.WriteText("Not Used", true);
  for (int p = 1; p <= 13; ++p) {
    console.SetTextCursor(p + 6, 3);
    console.WriteGlyphs(Capitals(board.Pool(2 * p - 1)), false);
    console.WriteText("  ", false);
    console.WriteGlyphs(Capitals(board.Pool(2 * p)), false);
    console.WriteText("  ", false);
    console.WriteText("", true);
  }
  console.SetColour(board.cipher_colour);
}

void DrawCursorBox(console::Console& console, const Board& board, int colour) {
  const int x = board.cursor.x;
  const int y = board.cursor.y;
  console.DrawRectangle(x - 1, y - 9, x + 7, y - 1, colour);
  console.DrawRectangle(x - 1, y, x + 7, y + 1, colour);
}

// The bottom edge at 173 clears the cursor bar of the last row, which ends at pixel row 169.
void DrawBoardFrame(console::Console& console, int colour) { console.DrawRectangle(70, 20, 250, 173, colour); }

}  // namespace wordloom::board
