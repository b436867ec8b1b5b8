// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

#include "presenters/terminal/terminal_layout.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <ostream>
#include <random>

#include "presenters/terminal/terminal_frame.h"

namespace wordloom::terminal {

void PrintTo(const CellRect& r, std::ostream* out) {
  *out << "rows " << r.top << "+" << r.rows << " columns " << r.left << "+" << r.columns;
}
void PrintTo(const TerminalLayout& l, std::ostream* out) {
  *out << (l.fits ? "fits, picture " : "too small, picture ");
  PrintTo(l.picture, out);
  *out << ", panel ";
  PrintTo(l.panel, out);
}

namespace {

using platform::Screen;

struct LayoutCase {
  const char* name;
  int columns, rows;
  bool panel_wanted;
  TerminalLayout expected;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, PlacesPictureAndPanel) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(LayOutTerminal(c.columns, c.rows, c.panel_wanted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutTable,
    ::testing::Values(LayoutCase{"exactly 80 x 25", 80, 25, false, {true, {0, 0, 25, 80}, {}}},
                      LayoutCase{"80 x 24 leaves a row out", 80, 24, false, {true, {0, 0, 24, 80}, {}}},
                      LayoutCase{"a row too few", 80, 23, false, {}},
                      LayoutCase{"a column too few", 79, 30, false, {}}, LayoutCase{"60 x 20", 60, 20, true, {}},
                      // Centred; the odd cell to spare goes below and to the right.
                      LayoutCase{"120 x 40", 120, 40, false, {true, {7, 20, 25, 80}, {}}},
                      LayoutCase{"81 x 26", 81, 26, false, {true, {0, 0, 25, 80}, {}}},
                      LayoutCase{"100 x 24", 100, 24, false, {true, {0, 10, 24, 80}, {}}},
                      // A panel needs 110 columns; below that the picture stays centred without it.
                      LayoutCase{"panel wanted in 109 columns", 109, 30, true, {true, {2, 14, 25, 80}, {}}},
                      // The pair centred, with a gap of up to two columns and a panel of 30 to 40.
                      LayoutCase{"panel in 110 x 30", 110, 30, true, {true, {0, 0, 25, 80}, {0, 80, 30, 30}}},
                      LayoutCase{
                          "panel in 111 x 30: a gap of one", 111, 30, true, {true, {0, 0, 25, 80}, {0, 81, 30, 30}}},
                      LayoutCase{"panel in 120 x 30", 120, 30, true, {true, {0, 0, 25, 80}, {0, 82, 30, 38}}},
                      LayoutCase{"panel in 150 x 24", 150, 24, true, {true, {0, 14, 24, 80}, {0, 96, 24, 40}}},
                      LayoutCase{"panel in 153 x 24", 153, 24, true, {true, {0, 15, 24, 80}, {0, 97, 24, 40}}},
                      LayoutCase{"panel not wanted in 150 x 24", 150, 24, false, {true, {0, 35, 24, 80}, {}}}),
    ::wordloom::testing::PrintedName());

// ---- The row left out of 24 ----

// A screen with pixels in rows 1 and 25 as asked, the text cursor on `cursor_row`.
Screen WithRows(bool first_set, bool last_set, int cursor_row) {
  Screen screen;
  if (first_set) screen.SetPixel(319, 0, 3);
  if (last_set) screen.DrawGlyph(25, 1, 'x', 7);
  screen.cursor_row = cursor_row;
  return screen;
}

struct LeftOutCase {
  const char* name;
  bool first_set, last_set;
  int cursor_row;
  int expected;
};
void PrintTo(const LeftOutCase& c, std::ostream* out) { *out << c.name; }

class RowLeftOutTable : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(RowLeftOutTable, PicksTheRowThatShowsLeast) {
  const LeftOutCase& c = GetParam();
  EXPECT_EQ(RowLeftOut(WithRows(c.first_set, c.last_set, c.cursor_row)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowLeftOutTable,
                         ::testing::Values(LeftOutCase{"both blank", false, false, 25, 25},
                                           LeftOutCase{"row 25 blank, cursor on it", true, false, 25, 25},
                                           LeftOutCase{"row 1 blank", false, true, 25, 1},
                                           LeftOutCase{"row 1 blank, cursor on it", false, true, 1, 1},
                                           LeftOutCase{"both set, cursor low", true, true, 20, 1},
                                           LeftOutCase{"both set, cursor on 14", true, true, 14, 1},
                                           LeftOutCase{"both set, cursor in the middle", true, true, 13, 25},
                                           LeftOutCase{"both set, cursor high", true, true, 2, 25}),
                         ::wordloom::testing::PrintedName());

// A pixel in the middle of row 25 is enough to keep it.
TEST(RowLeftOut, OnePixelOfRow25KeepsIt) {
  Screen screen;
  screen.DrawGlyph(1, 1, 'A', 7);
  screen.SetPixel(160, 196, 1);
  screen.cursor_row = 1;
  EXPECT_EQ(RowLeftOut(screen), 25);  // cursor near row 1: 25 is farther
  screen.cursor_row = 24;
  EXPECT_EQ(RowLeftOut(screen), 1);
  screen.SetPixel(160, 196, 0);
  EXPECT_EQ(RowLeftOut(screen), 25);
}

// ---- The message of a terminal too small ----

TEST(TooSmallMessage, SaysBothSizesAndTheWayOutWithinTheWidth) {
  EXPECT_EQ(TooSmallMessage(60, 20),
            (std::vector<std::string>{"WORDLOOM needs a terminal of at least 80 x 24; this one is",
                                      "60 x 20. Please make it larger.", "", "Esc or Ctrl-C quits."}));
  const auto narrow = TooSmallMessage(12, 10);
  for (const auto& line : narrow) EXPECT_LE(line.size(), 12u) << line;
  EXPECT_EQ(narrow.back(), "quits.");
}

// ---- Composing only what changed ----

// Random drawing, then the frame kept up to date cell by cell (and from what it
// remembers of cells composed before) must equal one composed from nothing, cell by cell
// from the pixels; redrawing the same pixels composes nothing.
TEST(FrameComposer, KeptUpToDateItEqualsAFrameComposedWhole) {
  std::mt19937 random(5);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Screen screen;
  FrameComposer composer;
  // Few characters and colours, so that cells come back alike, as text and as pixels.
  const std::string characters = std::string("AQx _|") + "\xB3\xC4\xDA\xDB\xDD\xDE" + std::string(1, '\0') + "\xFF";
  for (int step = 0; step < 600; ++step) {
    for (int n = pick(1, 6); n > 0; --n) {
      const int kind = pick(0, 3);
      if (kind == 0) {
        screen.DrawGlyph(pick(1, 25), pick(1, screen.geometry().columns), static_cast<std::uint8_t>(pick(32, 126)),
                         static_cast<std::uint8_t>(pick(0, 15)));
      } else if (kind == 1) {
        const auto c = static_cast<std::size_t>(pick(0, static_cast<int>(characters.size()) - 1));
        const int row = pick(1, 25);
        const int column = pick(1, screen.geometry().columns - 2);
        screen.DrawGlyphs(row, column, std::string(3, characters[c]),
                          static_cast<std::uint8_t>(pick(0, 3) * 4 + 3));
      } else if (kind == 2 && pick(0, 4) == 0) {
        const int first = pick(1, 25);
        screen.ClearTextRows(first, std::min(25, first + pick(0, 3)));
      } else {
        screen.SetPixel(pick(0, screen.geometry().width - 1), pick(0, screen.geometry().height - 1),
                        static_cast<std::uint8_t>(pick(0, 15)));
      }
    }
    if (pick(0, 60) == 0)
      screen.SelectMode(pick(0, 1) ? platform::VideoMode::kDocument : platform::VideoMode::kWorking);
    if (pick(0, 40) == 0) screen.ScrollTextRowsUp(1, 24);
    if (pick(0, 80) == 0) screen.SetBackground(pick(0, 3));
    composer.Update(screen);
    FrameComposer from_pixels(false);
    from_pixels.Update(screen);
    ASSERT_EQ(composer.frame(), from_pixels.frame()) << "step " << step;
  }
}

TEST(FrameComposer, SamePixelsDrawnAgainComposeNothing) {
  Screen screen;
  FrameComposer composer;
  screen.DrawGlyph(3, 4, 'Q', 11);
  EXPECT_TRUE(composer.Update(screen));
  EXPECT_TRUE(composer.composed_all());
  screen.DrawGlyph(3, 4, 'Q', 11);
  screen.SetPixel(0, 0, 0);
  EXPECT_FALSE(composer.Update(screen));
  EXPECT_TRUE(composer.changed_cells().empty());
  screen.DrawGlyph(3, 5, 'R', 11);
  EXPECT_TRUE(composer.Update(screen));
  EXPECT_EQ(composer.changed_cells(), std::vector<int>{2 * 40 + 4});
  EXPECT_FALSE(composer.composed_all());
}

// ---- Without colours ----

TEST(MonochromeEmphasis, KeepsCodedLettersGuessesAndMarkersApart) {
  const auto cell = [](char32_t c, int foreground, bool underline = false, int background = 0) {
    return TerminalCell{c, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), underline};
  };
  EXPECT_EQ(MonochromeEmphasis(cell(U'A', 11)), (Emphasis{false, false}));  // a coded letter
  EXPECT_EQ(MonochromeEmphasis(cell(U'E', 15)), (Emphasis{true, false}));   // a guess
  EXPECT_EQ(MonochromeEmphasis(cell(U'D', 12)), (Emphasis{false, true}));   // "DUP"
  EXPECT_EQ(MonochromeEmphasis(cell(U'▕', 12)), (Emphasis{false, true}));   // the cursor box
  EXPECT_EQ(MonochromeEmphasis(cell(U' ', 12, true)), (Emphasis{false, true}));
  EXPECT_EQ(MonochromeEmphasis(cell(U' ', 12)), (Emphasis{false, false}));  // blank stays blank
  EXPECT_EQ(MonochromeEmphasis(cell(U'L', 0, false, 12)), (Emphasis{false, true}));
}

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
