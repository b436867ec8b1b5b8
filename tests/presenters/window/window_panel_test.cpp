// Built only with the window presenter.
#ifdef WORDLOOM_HAVE_WINDOW

#include "presenters/window/window_panel.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <ostream>

#include "platform/glyphs.h"

namespace wordloom::window {

// Prints the picture's half and the panel's half of the layout, so that a failed case shows which
// of the two moved.
void PrintTo(const PanelLayout& l, std::ostream* out) {
  *out << "picture factor " << l.picture.factor << " at " << l.picture.target.x << "," << l.picture.target.y
       << " size " << l.picture.target.width << "x" << l.picture.target.height << "; panel " << l.columns << "x"
       << l.rows << " factor " << l.factor << " at " << l.target.x << "," << l.target.y << " size "
       << l.target.width << "x" << l.target.height;
}

namespace {

// The expected value nests the picture's own layout first, then the panel's rectangle, then its
// columns, rows and enlargement factor.
struct PanelLayoutCase {
  const char* name;
  int picture_width, picture_height, output_width, output_height;
  PixelShape shape;
  PanelLayout expected;
};

void PrintTo(const PanelLayoutCase& c, std::ostream* out) { *out << c.name; }

class PanelLayoutTable : public ::testing::TestWithParam<PanelLayoutCase> {};

// The whole layout is compared at once. Document mode must give the same rectangles, columns and
// rows as the working picture in the same window; just the picture's factor differs, 2 against 3,
// because 350 rows need less enlarging to reach 438.
TEST_P(PanelLayoutTable, PutsThePanelBesideThePicture) {
  const auto& c = GetParam();
  EXPECT_EQ(LayOutWithPanel(c.picture_width, c.picture_height, c.output_width, c.output_height, c.shape),
            c.expected);
}

// 1024 x 768: the picture gets 1024 * 320 / 560 = 585 of the width, 4:3 makes it 438 high,
// (768 - 438) / 2 = 165 down, enlarged 3 times (438 / 200 rounded up). A glyph is then
// 8 * 585 / 320 = 14.6 wide and 14 * 438 / 200 = 30.7 high: 439 / 14.6 = 30 columns and
// (768 - 165) / 30.7 = 19 rows. Square pixels in 1200 x 500: 685 of the width takes the
// picture twice (640 x 400); with the panel's 480 the pair is 1120 wide, 40 from each side.
// 560 x 240 holds 320 x 240, twice the picture's 200 rows shrunk: 14 rows of 16.8.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PanelLayoutTable,
    ::testing::Values(PanelLayoutCase{"working mode, 1024x768",
                                      320,
                                      200,
                                      1024,
                                      768,
                                      PixelShape::kPcScreen,
                                      {{3, {0, 165, 585, 438}}, {585, 165, 438, 582}, 30, 19, 3}},
                      PanelLayoutCase{"document mode lies where the working picture would",
                                      640,
                                      350,
                                      1024,
                                      768,
                                      PixelShape::kPcScreen,
                                      {{2, {0, 165, 585, 438}}, {585, 165, 438, 582}, 30, 19, 3}},
                      PanelLayoutCase{"square pixels, 1200x500",
                                      320,
                                      200,
                                      1200,
                                      500,
                                      PixelShape::kSquare,
                                      {{2, {40, 50, 640, 400}}, {680, 50, 480, 448}, 30, 16, 2}},
                      PanelLayoutCase{"the window as it opens, 560x240",
                                      320,
                                      200,
                                      560,
                                      240,
                                      PixelShape::kPcScreen,
                                      {{2, {0, 0, 320, 240}}, {320, 0, 240, 235}, 30, 14, 2}}),
    ::wordloom::testing::PrintedName());

// Picture and panel grow together in whole steps of 560 x 240: 320 for the picture and 240 for 30
// columns of 8. On 1024 x 768 two steps would be 1120 wide, so one is left.
TEST(WindowPanel, TheFirstWindowLeavesRoomForThePanel) {
  // The picture alone would open at 320 x 240 on 1024 x 768 and 960 x 720 on 1920 x 1080.
  EXPECT_EQ(InitialWindowSizeWithPanel(1024, 768, PixelShape::kPcScreen), (WindowSize{560, 240}));
  // Three steps are 1680 x 720; a fourth would need 2240 across, more than the display has.
  EXPECT_EQ(InitialWindowSizeWithPanel(1920, 1080, PixelShape::kPcScreen), (WindowSize{1680, 720}));
  // With square pixels a step is 200 high instead of 240, so the same three steps give 600.
  EXPECT_EQ(InitialWindowSizeWithPanel(1920, 1080, PixelShape::kSquare), (WindowSize{1680, 600}));
}

// The panel covers 438 x 582 pixels from 585,165 and holds 19 rows, so a row is about 30.6 pixels
// high. Positions are given in window pixels, and -1 means that no row was hit.
TEST(WindowPanel, AClickFindsItsLine) {
  const PanelLayout layout = LayOutWithPanel(320, 200, 1024, 768, PixelShape::kPcScreen);
  EXPECT_EQ(PanelRowAt(layout, 585, 165), 0);
  // 581 is the last pixel row inside the panel and belongs to the last line, number 18 counted
  // from 0.
  EXPECT_EQ(PanelRowAt(layout, 1000, 165 + 581), 18);
  EXPECT_EQ(PanelRowAt(layout, 700, 165 + 31), 1);
  EXPECT_EQ(PanelRowAt(layout, 584, 300), -1);  // on the picture
  EXPECT_EQ(PanelRowAt(layout, 700, 164), -1);  // above the panel
  // The bottom edge is exclusive: 582 down is already outside.
  EXPECT_EQ(PanelRowAt(layout, 700, 165 + 582), -1);
}

TEST(WindowPanel, GlyphsAreTheDocumentModesInEachCharactersColour) {
  // The list gives 'A' colour 14 and 'B' colour 7, so the test can tell whether each character
  // takes its own entry.
  view::PanelLine line{"AB", 7, {14, 7}, false};
  const auto pixels = DrawPanelPixels({view::PanelLine{}, line}, 30, 2);
  // 30 columns of 8 make 240 pixels across, and two lines of 14 make 28 down. The check is an
  // ASSERT because the loop below indexes the pixels and must not run on a shorter buffer.
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(240 * 28));
  const auto& glyphs = platform::DocumentModeGlyphs();
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto& glyph = glyphs[x < 8 ? 'A' : 'B'];
      // A glyph has one byte for each pixel row, with the leftmost pixel in the highest bit: x = 0
      // tests 0x80 and x = 7 tests 0x01.
      const bool lit = glyph[static_cast<std::size_t>(y)] & (0x80 >> (x % 8));
      // The line is the second one, so its pixels start 14 rows down. They hold colour numbers,
      // with 0 where the glyph is not lit.
      EXPECT_EQ(pixels[static_cast<std::size_t>((14 + y) * 240 + x)], lit ? (x < 8 ? 14 : 7) : 0) << x << "," << y;
      EXPECT_EQ(pixels[static_cast<std::size_t>(y * 240 + x)], 0);  // the empty first line
    }
  }
}

}  // namespace
}  // namespace wordloom::window

#endif  // WORDLOOM_HAVE_WINDOW
