// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

#include "presenters/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <ostream>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace wordloom::terminal {
namespace {

using platform::Screen;
using platform::VideoMode;

// A one-pixel rectangle outline, corners included.
void Outline(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Both ends are included, so x1 <= x2 and y1 <= y2 must hold. With y2 = y1 + 1 the two
  // horizontal edges touch and the outline becomes a solid bar two pixels high, which the cursor
  // box relies on.
  for (int x = x1; x <= x2; ++x) {
    screen.SetPixel(x, y1, colour);
    screen.SetPixel(x, y2, colour);
  }
  for (int y = y1; y <= y2; ++y) {
    screen.SetPixel(x1, y, colour);
    screen.SetPixel(x2, y, colour);
  }
}

// Terminal row `row` (0-based) as UTF-8.
std::string Row(const TerminalFrame& frame, int row) {
  // Holds characters only. Colours and underlines are lost, so tests that care about them compare
  // single cells as well.
  std::string text;
  for (int column = 0; column < kFrameColumns; ++column) {
    platform::AppendUtf8(text, frame.at(row, column).character);
  }
  return text;
}

// `text` at terminal column `column` of an otherwise blank row, as UTF-8.
std::string RowWith(int column, const std::u32string& text) {
  // The replacement overwrites as many blanks as it has characters, which keeps the row at
  // kFrameColumns as long as `text` fits to the right of `column`. An empty text gives a blank
  // row.
  std::u32string row(kFrameColumns, U' ');
  row.replace(static_cast<std::size_t>(column), text.size(), text);
  std::string out;
  for (char32_t c : row) platform::AppendUtf8(out, c);
  return out;
}

// Box characters take several bytes in UTF-8, so the count and char constructor of std::string
// cannot repeat them.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Takes ints so that colours can be written as plain numbers. The defaults describe a cell without
// underline on background 0.
TerminalCell Cell(char32_t c, int foreground, bool underline = false, int background = 0) {
  return TerminalCell{c, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), underline};
}

// ---- Characters ----

TEST(ComposeFrame, WorkingModeCellIsTwoTerminalCellsCharacterOnTheLeft) {
  // A new Screen starts in the working mode of 40 columns. Text positions count from 1 and
  // terminal positions from 0, so (row, column) lands at (row - 1, 2 * (column - 1)): (6, 11) goes
  // to (5, 20) and (25, 40) to (24, 78).
  Screen screen;
  screen.DrawGlyph(6, 11, 'A', 11);
  screen.DrawGlyph(1, 1, 'q', 14);
  screen.DrawGlyph(25, 40, 'Z', 15);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(frame.at(5, 20), Cell(U'A', 11));
  EXPECT_EQ(frame.at(5, 21).character, U' ');
  EXPECT_EQ(frame.at(0, 0), Cell(U'q', 14));
  EXPECT_EQ(frame.at(24, 78), Cell(U'Z', 15));
  EXPECT_EQ(Row(frame, 5), RowWith(20, U"A"));
  EXPECT_EQ(Row(frame, 4), RowWith(0, U""));
}

TEST(ComposeFrame, DocumentModeCellIsOneTerminalCell) {
  Screen screen;
  screen.SelectMode(VideoMode::kDocument);
  screen.DrawGlyph(1, 1, 'T', 7);
  screen.DrawGlyph(1, 2, 'o', 7);
  // With 80 text columns nothing is doubled: (25, 80) becomes (24, 79), the last cell of the
  // frame.
  screen.DrawGlyph(25, 80, '!', 12);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(Row(frame, 0), RowWith(0, U"To"));
  EXPECT_EQ(frame.at(24, 79), Cell(U'!', 12));
}

TEST(ComposeFrame, CodePage437GlyphsShowAsTheirUnicodeCharacters) {
  Screen screen;
  screen.DrawGlyph(3, 1, 130, 15);   // é
  screen.DrawGlyph(3, 2, 1, 15);     // ☺
  screen.DrawGlyph(3, 3, 0xE1, 15);  // ß
  screen.DrawGlyph(3, 4, 0x7F, 15);  // ⌂
  // Each character fills the left terminal cell of its pair, hence the blanks between them. Code 1
  // must come out as a picture, not as a control character.
  EXPECT_EQ(Row(ComposeFrame(screen), 2), RowWith(0, U"é ☺ ß ⌂"));
}

TEST(ComposeFrame, LineAndBlockGlyphsCarryOnAcrossTheWholeWorkingCell) {
  Screen screen;
  const std::uint8_t codes[] = {0xC4, 0xCD, 0xDA, 0xDB, 0xDD, 0xDE, 0xB3};
  for (int i = 0; i < 7; ++i) screen.DrawGlyph(1, i + 1, codes[i], 7);
  // Reads in pairs: ──, ══, ┌─, ██, then the left half block as a full cell and a blank, the right
  // half block as a blank and a full cell, and │ on the left. Without the carried-on halves,
  // horizontal lines would show gaps.
  EXPECT_EQ(Row(ComposeFrame(screen), 0), RowWith(0, U"──══┌─███  █│"));
}

TEST(ComposeFrame, BlankCellsShowTheBackgroundColour) {
  Screen screen;
  screen.SetBackground(1);
  screen.DrawGlyph(2, 2, 'x', 14);
  const TerminalFrame frame = ComposeFrame(screen);
  // Nothing was drawn in this cell, yet it must carry the background just as the one with the
  // glyph does.
  EXPECT_EQ(frame.at(0, 0).background, 1);
  EXPECT_EQ(frame.at(1, 2), Cell(U'x', 14, false, 1));
}

// ---- Lines ----

TEST(ComposeFrame, RectangleThroughBlankCellsIsDrawnWithBoxCharacters) {
  // The board frame: corners in the middle of their cells, in text columns 9 and 32 and
  // text rows 3 and 22.
  Screen screen;
  // A terminal cell covers 4 x 8 pixels in this mode. The sides at x 70 and 250 fall in columns 17
  // and 62, the edges at y 20 and 173 in rows 2 and 21, which leaves 44 columns between the
  // corners.
  Outline(screen, 70, 20, 250, 173, 11);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(Row(frame, 1), RowWith(0, U""));
  EXPECT_EQ(Row(frame, 2), Repeat(" ", 17) + "┌" + Repeat("─", 44) + "┐" + Repeat(" ", 17));
  for (int row = 3; row <= 20; ++row) {
    EXPECT_EQ(Row(frame, row), Repeat(" ", 17) + "│" + Repeat(" ", 44) + "│" + Repeat(" ", 17)) << row;
  }
  EXPECT_EQ(Row(frame, 21), Repeat(" ", 17) + "└" + Repeat("─", 44) + "┘" + Repeat(" ", 17));
  EXPECT_EQ(Row(frame, 22), RowWith(0, U""));
  for (int column : {17, 30, 61, 62}) {
    EXPECT_EQ(frame.at(2, column).foreground, 11) << column;
    EXPECT_EQ(frame.at(21, column).foreground, 11) << column;
  }
}

struct VerticalCase {
  // Dividing by 4 gives the terminal column and the remainder the side: 0 is left, 1 and 2 are the
  // middle, 3 is right. So x = 15 is column 3, remainder 3.
  int x;  // pixel column of a line down the whole of text row 1
  int terminal_column;
  char32_t shown;
};

void PrintTo(const VerticalCase& c, std::ostream* out) { *out << "x " << c.x; }

class VerticalLine : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalLine, StandsAtTheSideOfTheTerminalCellItRunsOn) {
  Screen screen;
  for (int y = 0; y < 8; ++y) screen.SetPixel(GetParam().x, y, 9);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(frame.at(0, GetParam().terminal_column), Cell(GetParam().shown, 9));
  // Comparing the whole row shows that the line did not leak into a neighbouring cell.
  EXPECT_EQ(Row(frame, 0), RowWith(GetParam().terminal_column, std::u32string(1, GetParam().shown)));
}

INSTANTIATE_TEST_SUITE_P(Sides, VerticalLine,
                         ::testing::Values(VerticalCase{0, 0, U'▏'}, VerticalCase{1, 0, U'│'},
                                           VerticalCase{3, 0, U'▕'}, VerticalCase{4, 1, U'▏'},
                                           VerticalCase{6, 1, U'│'}, VerticalCase{7, 1, U'▕'},
                                           VerticalCase{15, 3, U'▕'}),
                         ::wordloom::testing::PrintedName());

struct HorizontalCase {
  int y;  // pixel row of a line across the left half of text cell (1, 1)
  char32_t shown;
  bool underline;
};

void PrintTo(const HorizontalCase& c, std::ostream* out) { *out << "y " << c.y; }

class HorizontalLine : public ::testing::TestWithParam<HorizontalCase> {};

TEST_P(HorizontalLine, StandsAtTheSideOfTheTerminalCellItRunsOn) {
  Screen screen;
  // Four pixels are the full width of one terminal cell, so only the left one of the pair may show
  // the line.
  for (int x = 0; x < 4; ++x) screen.SetPixel(x, GetParam().y, 10);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(frame.at(0, 0), Cell(GetParam().shown, 10, GetParam().underline));
  EXPECT_EQ(frame.at(0, 1), Cell(U' ', 7));
}

// The lowest pixel row is shown as an underlined blank rather than by a line character, because an
// underline can also share a cell with a letter.
INSTANTIATE_TEST_SUITE_P(Sides, HorizontalLine,
                         ::testing::Values(HorizontalCase{0, U'▔', false}, HorizontalCase{1, U'▔', false},
                                           HorizontalCase{3, U'─', false}, HorizontalCase{5, U'─', false},
                                           HorizontalCase{7, U' ', true}),
                         ::wordloom::testing::PrintedName());

TEST(ComposeFrame, AFewStrayPixelsAreNoLine) {
  Screen screen;
  // One pixel at the bottom of terminal cell 1 and two at the right of cell 3 cover too little of
  // those edges to count. The underline is checked apart because Row leaves it out.
  screen.SetPixel(7, 7, 12);
  screen.SetPixel(15, 0, 12);
  screen.SetPixel(15, 1, 12);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(Row(frame, 0), RowWith(0, U""));
  EXPECT_FALSE(frame.at(0, 1).underline);
}

// ---- The cursor box: a frame around a character with a bar below it ----

class CursorBox : public ::testing::Test {
 protected:
  // The box around text cell (6, 11), with the cell above it (5, 11) as its top.
  void DrawBox(std::uint8_t colour) {
    // Pixel (80, 48) is the left end of the row just below text cell (6, 11), which spans x 80 to
    // 87 and y 40 to 47. The box therefore runs along y 39 and x 79 in the neighbouring cells, but
    // along x 87 and y 47 inside the cell itself. The second outline fills y 48 and 49, the bar.
    const int x = 80, y = 48;
    Outline(screen_, x - 1, y - 9, x + 7, y - 1, colour);
    Outline(screen_, x - 1, y, x + 7, y + 1, colour);
  }
  Screen screen_;
};

TEST_F(CursorBox, MarksTheCharactersItRunsAlong) {
  screen_.DrawGlyph(5, 11, 'E', 15);
  screen_.DrawGlyph(6, 11, 'A', 11);
  screen_.DrawGlyph(6, 10, 'B', 11);
  DrawBox(12);
  const TerminalFrame frame = ComposeFrame(screen_);
  // Top edge: along the bottom of the cell above.
  EXPECT_EQ(frame.at(4, 20), Cell(U'E', 15, true));
  // The right half of E's cell has no character of its own, so its underline takes the box's
  // colour, while E keeps colour 15.
  EXPECT_EQ(frame.at(4, 21), Cell(U' ', 12, true));
  EXPECT_EQ(frame.at(4, 19), Cell(U' ', 7));
  // Left edge: down the last pixel column of the cell to the left.
  EXPECT_EQ(frame.at(5, 18), Cell(U'B', 11));
  // The edge at x 79 lies in the right half of B's cell, so B stays as it was and the line gets a
  // terminal cell to itself.
  EXPECT_EQ(frame.at(5, 19), Cell(U'▕', 12));
  // Right and bottom edges: along the character's own last column and row.
  EXPECT_EQ(frame.at(5, 20), Cell(U'A', 11, true));
  EXPECT_EQ(frame.at(5, 21), Cell(U'▕', 12, true));
  // The bar below.
  EXPECT_EQ(frame.at(6, 20), Cell(U'▔', 12));
  EXPECT_EQ(frame.at(6, 21), Cell(U'▔', 12));
  EXPECT_EQ(frame.at(6, 19), Cell(U' ', 7));
}

TEST_F(CursorBox, AroundBlankCellsIsDrawnInItsOwnColour) {
  DrawBox(12);
  const TerminalFrame frame = ComposeFrame(screen_);
  // With no letter above the box, its top edge is drawn as underscore characters instead of
  // underlined cells.
  EXPECT_EQ(frame.at(4, 20), Cell(U'_', 12));
  EXPECT_EQ(frame.at(4, 21), Cell(U'_', 12));
  EXPECT_EQ(frame.at(5, 19), Cell(U'▕', 12));
  EXPECT_EQ(frame.at(5, 20), Cell(U' ', 12, true));
  EXPECT_EQ(frame.at(5, 21), Cell(U'▕', 12, true));
}

TEST_F(CursorBox, DisappearsExactlyWhenErased) {
  screen_.DrawGlyph(5, 11, 'E', 15);
  screen_.DrawGlyph(6, 11, 'A', 11);
  const TerminalFrame before = ComposeFrame(screen_);
  DrawBox(12);
  // Without this check the test would also pass if the box never showed at all.
  ASSERT_NE(ComposeFrame(screen_), before);
  // Erasing paints the same pixels in colour 0, including those on the edges of the cells of E and
  // A. Both must still be recognised as the same characters afterwards.
  DrawBox(0);
  EXPECT_EQ(ComposeFrame(screen_), before);
}

TEST(ComposeFrame, DocumentModeLineBesideACharacterColoursItsBackground) {
  Screen screen;
  screen.SelectMode(VideoMode::kDocument);
  screen.DrawGlyph(1, 1, 'K', 7);
  // Pixel column 7 is the last one of the first text column, and rows are 14 pixels high here. The
  // character and the line share a single terminal cell, so the line can only show as the
  // background.
  for (int y = 0; y < 14; ++y) screen.SetPixel(7, y, 12);
  screen.DrawGlyph(2, 1, 'L', 12);
  for (int y = 14; y < 28; ++y) screen.SetPixel(7, y, 12);
  const TerminalFrame frame = ComposeFrame(screen);
  EXPECT_EQ(frame.at(0, 0), Cell(U'K', 7, false, 12));
  // A line in the character's own colour: shown reversed, so the character stays readable.
  EXPECT_EQ(frame.at(1, 0), Cell(U'L', 0, false, 12));
}

// ---- Handing the picture back ----

TEST(FrameText, KeepsInnerBlankRowsAndDropsTrailingBlanks) {
  Screen screen;
  screen.DrawGlyph(2, 3, 'H', 15);
  screen.DrawGlyph(2, 4, 'i', 15);
  screen.DrawGlyph(4, 1, 130, 15);
  // H in text column 3 starts at terminal column 4, hence four blanks. Rows 1 and 3 stay as empty
  // lines, while the blank rows after é are dropped.
  EXPECT_EQ(FrameText(ComposeFrame(screen)), "\n    H i\n\né\n");
}

// ---- Colours ----

struct ColourCase {
  int pc;
  int ansi;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << "PC colour " << c.pc; }

class TerminalColour : public ::testing::TestWithParam<ColourCase> {};

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so those two bits
// change places while green and brightness stay. Thus 1 becomes 4, 12 becomes 9, and 5 stays 5.
TEST_P(TerminalColour, FollowsTheAnsiOrder) { EXPECT_EQ(AnsiColour(GetParam().pc), GetParam().ansi); }

INSTANTIATE_TEST_SUITE_P(PcColours, TerminalColour,
                         ::testing::Values(ColourCase{0, 0}, ColourCase{1, 4}, ColourCase{2, 2}, ColourCase{3, 6},
                                           ColourCase{4, 1}, ColourCase{5, 5}, ColourCase{6, 3}, ColourCase{7, 7},
                                           ColourCase{8, 8}, ColourCase{9, 12}, ColourCase{10, 10},
                                           ColourCase{11, 14}, ColourCase{12, 9}, ColourCase{13, 13},
                                           ColourCase{14, 11}, ColourCase{15, 15}),
                         ::wordloom::testing::PrintedName());

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
