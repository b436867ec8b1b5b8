/*
 * Checks the board's cursor arithmetic and letter pool, then what its drawing functions leave on
 * the screen. The cursor tests need no display: they step a plain Board and compare pixel position
 * and cell index together. The drawing tests share a fixture that gives each test a fresh machine,
 * console and blank board, set a few cells or pool letters, draw once and read the screen back as
 * text rows, cell colours or single pixels. Cells, pool letters, text rows and text columns count
 * from 1, while pixels count from 0.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace wordloom::board {
namespace {

using testing::Padded;
using testing::ScreenRow;

// The position for a cell index from 1 to 120, 20 cells to a row, each 8 pixels wide with rows 24
// pixels apart. Index 105 gives row 6, column 5, so x is 80 + 32 = 112 and y is 48 + 120 = 168.
BoardCursor CursorAt(int index) {
  const int row = (index - 1) / 20 + 1;
  const int column = (index - 1) % 20 + 1;
  return BoardCursor{static_cast<std::int16_t>(80 + 8 * (column - 1)),
                     static_cast<std::int16_t>(48 + 24 * (row - 1)), static_cast<std::int16_t>(index)};
}

enum class Move { kRight, kLeft, kDown, kUp };

struct MoveCase {
  int from;
  Move move;
  BoardCursor to;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
  // Indexed by the value of Move, so the order here has to match the enum.
  static constexpr const char* kMoves[] = {"right", "left", "down", "up"};
  *out << "from " << c.from << " " << kMoves[static_cast<int>(c.move)];
}

class CursorMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoveTest, MovesWithWraparound) {
  Board board;
  board.cursor = CursorAt(GetParam().from);
  switch (GetParam().move) {
    case Move::kRight:
      board.CursorRight();
      break;
    case Move::kLeft:
      board.CursorLeft();
      break;
    case Move::kDown:
      board.CursorDown();
      break;
    case Move::kUp:
      board.CursorUp();
      break;
  }
  // Compares x, y and index at once, so a step that updates the index but leaves the pixels behind
  // fails too.
  EXPECT_EQ(board.cursor, GetParam().to);
}

// Expected positions worked out from the board geometry by hand.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMoveTest,
    ::testing::Values(MoveCase{1, Move::kRight, {88, 48, 2}}, MoveCase{120, Move::kRight, {80, 48, 1}},
                      MoveCase{1, Move::kLeft, {232, 168, 120}}, MoveCase{20, Move::kRight, {80, 72, 21}},
                      MoveCase{21, Move::kLeft, {232, 48, 20}}, MoveCase{105, Move::kDown, {112, 48, 5}},
                      MoveCase{5, Move::kUp, {112, 168, 105}}, MoveCase{33, Move::kDown, {176, 96, 53}},
                      MoveCase{53, Move::kUp, {176, 72, 33}}, MoveCase{100, Move::kRight, {80, 168, 101}},
                      MoveCase{101, Move::kLeft, {232, 144, 100}}),
    testing::PrintedName());

// Starts from a new Board without a reset, so this also pins the starting cursor to cell 1. ASSERT
// stops at the first wrong cell, since the steps after it would be off as well.
TEST(CursorMoveTest, WalkingRight120TimesComesBackAndVisitsEveryCellInOrder) {
  Board board;
  for (int i = 1; i <= 120; ++i) {
    ASSERT_EQ(board.cursor, CursorAt(i));
    board.CursorRight();
  }
  EXPECT_EQ(board.cursor, CursorAt(1));
}

TEST(LetterPoolTest, FillPoolHoldsTheLetters) {
  Board board;
  board.FillPool();
  for (int k = 1; k <= 26; ++k) EXPECT_EQ(board.Pool(k), std::string(1, static_cast<char>('a' + k - 1)));
}

// An empty cell becomes one space, which keeps the cells after it in their columns. The brace is
// the character just after z, and \x81 lies outside ASCII, so both test the edges of the letter
// range.
TEST(CellPictureTest, CapitalsOnlyForLowerCaseLetters) {
  EXPECT_EQ(CellPicture(""), " ");
  EXPECT_EQ(CellPicture(" "), " ");
  EXPECT_EQ(CellPicture("q"), "Q");
  EXPECT_EQ(CellPicture("Q"), "Q");
  EXPECT_EQ(CellPicture("7"), "7");
  EXPECT_EQ(CellPicture("?"), "?");
  EXPECT_EQ(CellPicture("{"), "{");
  EXPECT_EQ(CellPicture("\x81"), "\x81");  // ü stays as it is
  EXPECT_EQ(CellPicture("ab"), "AB");
}

// The members are built in the order they are declared: the machine takes the host and the console
// takes the machine, so that order has to stay.
class BoardDrawingTest : public ::testing::Test {
 protected:
  BoardDrawingTest() : machine_(host_, "/nonexistent"), console_(machine_) {
    console_.SetScreenMode(console::ScreenMode::kWorking);
    for (int i = 1; i <= kBoardCells; ++i) {
      board_.Cipher(i) = " ";
      board_.Answer(i) = " ";
    }
  }
  const platform::Screen& screen() const { return machine_.screen(); }

  testing::FakeHost host_;
  platform::Machine machine_;
  console::Console console_;
  Board board_;
};

// Board row r goes to text row 3r + 3 and its first cell to column 11. Cell 21 is empty but still
// takes a column, so the question mark of cell 22 stands in column 12 of row 9.
TEST_F(BoardDrawingTest, CipherRowsAtTheirTextRowsInCipherColour) {
  board_.Cipher(1) = "q";
  board_.Cipher(20) = "7";
  board_.Cipher(21) = "";
  board_.Cipher(22) = "?";
  board_.Cipher(120) = "z";
  DrawCipherRows(console_, board_);
  EXPECT_EQ(ScreenRow(screen(), 6), Padded("          Q                  7"));
  EXPECT_EQ(ScreenRow(screen(), 9), Padded("           ?"));
  EXPECT_EQ(ScreenRow(screen(), 21), Padded(std::string(29, ' ') + "Z"));
  EXPECT_EQ(testing::CellColour(screen(), 6, 11), 11);
  EXPECT_EQ(testing::CellColour(screen(), 21, 30), 11);
  EXPECT_EQ(console_.text_colour(), 11);
  // After the sixth row one line end: the cursor is at the start of row 22.
  EXPECT_EQ(console_.cursor_row(), 22);
  EXPECT_EQ(console_.cursor_column(), 1);
}

// Board row r has its answers on text row 3r + 2, one above its cipher row: cells 41 and 60 are
// the ends of board row 3, hence row 11.
TEST_F(BoardDrawingTest, AnswerRowsAboveCipherRowsInAnswerColourThenColour15) {
  board_.answer_colour = 15;
  board_.Answer(41) = "e";
  board_.Answer(60) = "T";
  board_.cipher_colour = 11;
  DrawAnswerRows(console_, board_);
  EXPECT_EQ(ScreenRow(screen(), 11), Padded("          E                  T"));
  EXPECT_EQ(testing::CellColour(screen(), 11, 11), 15);
  for (int row : {5, 8, 14, 17, 20}) EXPECT_EQ(ScreenRow(screen(), row), Padded("")) << row;
  EXPECT_EQ(console_.text_colour(), 15);
}

// Cell texts are written one after another, not placed by column: the three characters of cell 1
// fill columns 11 to 13, and cell 2 lands in column 14 instead of 12.
TEST_F(BoardDrawingTest, LongCellTextPushesTheRestOfItsRowRight) {
  board_.Cipher(1) = "abc";
  board_.Cipher(2) = "d";
  DrawCipherRows(console_, board_);
  EXPECT_EQ(ScreenRow(screen(), 6), Padded("          ABCD"));
}

// Letter k goes to row 7 + (k - 1) / 2, odd k in column 3 and even k in column 6. With e blanked,
// f (k = 6) keeps column 6 of row 9.
TEST_F(BoardDrawingTest, LettersPanelListsPairsAndKeepsColumns) {
  board_.FillPool();
  board_.Pool(5) = " ";  // e in use
  board_.Pool(26) = " ";
  DrawLettersPanel(console_, board_);
  EXPECT_EQ(ScreenRow(screen(), 4), Padded("Letters"));
  EXPECT_EQ(ScreenRow(screen(), 5), Padded("Not Used"));
  EXPECT_EQ(ScreenRow(screen(), 7), Padded("  A  B"));
  EXPECT_EQ(ScreenRow(screen(), 9), Padded("     F"));
  EXPECT_EQ(ScreenRow(screen(), 19), Padded("  Y"));
  EXPECT_EQ(testing::CellColour(screen(), 7, 3), 7);
  EXPECT_EQ(console_.text_colour(), 11);
}

TEST_F(BoardDrawingTest, EmptyPoolShowsOnlyTheCaptions) {
  for (int k = 1; k <= 26; ++k) board_.Pool(k) = " ";
  DrawLettersPanel(console_, board_);
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(ScreenRow(screen(), row), Padded("")) << row;
  EXPECT_EQ(ScreenRow(screen(), 4), Padded("Letters"));
}

// With the cursor at (80, 48), the frame reaches from 1 left and 9 above to 7 right and 1 above,
// and the bar fills the two pixel rows below it.
TEST_F(BoardDrawingTest, CursorBoxPixelsAtCellOne) {
  board_.ResetCursor();
  DrawCursorBox(console_, board_, 12);
  // Frame from (79, 39) to (87, 47) and bar from (79, 48) to (87, 49).
  int set = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool on_frame = (x >= 79 && x <= 87 && (y == 39 || y == 47)) ||
                            (y >= 39 && y <= 47 && (x == 79 || x == 87));
      const bool on_bar = x >= 79 && x <= 87 && (y == 48 || y == 49);
      EXPECT_EQ(screen().Pixel(x, y), (on_frame || on_bar) ? 12 : 0) << x << "," << y;
      set += screen().Pixel(x, y) != 0;
    }
  // Two frame edges of 9 pixels, two sides of 7 without their corners, and a bar of two rows of 9:
  // 50 pixels.
  EXPECT_EQ(set, 9 * 2 + 7 * 2 + 9 * 2);
  // Drawing the same box in colour 0 erases it; the box must therefore be redrawn before the
  // cursor moves.
  DrawCursorBox(console_, board_, 0);
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
}

// The frame's right and bottom edges, x = 87 and y = 47, fall inside the 8 by 8 pixels of the
// character in cell 1, so reading it back has to tolerate them.
TEST_F(BoardDrawingTest, CursorBoxAroundACharacterStillReadsAsTheCharacter) {
  board_.Cipher(1) = "H";
  DrawCipherRows(console_, board_);
  DrawCursorBox(console_, board_, 12);
  EXPECT_EQ(ScreenRow(screen(), 6)[10], 'H');
}

// The corners and the middle of the bottom edge are set; a point just inside a corner and one near
// the centre show that the frame is not filled.
TEST_F(BoardDrawingTest, BoardFrameOutline) {
  DrawBoardFrame(console_, 11);
  EXPECT_EQ(screen().Pixel(70, 20), 11);
  EXPECT_EQ(screen().Pixel(250, 20), 11);
  EXPECT_EQ(screen().Pixel(70, 173), 11);
  EXPECT_EQ(screen().Pixel(250, 173), 11);
  EXPECT_EQ(screen().Pixel(160, 173), 11);
  EXPECT_EQ(screen().Pixel(71, 21), 0);
  EXPECT_EQ(screen().Pixel(160, 100), 0);
}

}  // namespace
}  // namespace wordloom::board
