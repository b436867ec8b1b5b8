// Where the picture lands in the window and how it is enlarged: the arithmetic behind a
// crisp picture in the PC screen's shape, and the colours it is shown in.
#ifdef WORDLOOM_HAVE_WINDOW

#include "presenters/window/window_layout.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <ostream>
#include <vector>

namespace wordloom::window {

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the namespace of
// the layout types and not in the unnamed one below. A failed comparison then prints the factor
// and the rectangle in words.
void PrintTo(const PictureLayout& l, std::ostream* out) {
  *out << "factor " << l.factor << " at " << l.target.x << "," << l.target.y << " size " << l.target.width << "x"
       << l.target.height;
}
void PrintTo(const WindowSize& s, std::ostream* out) { *out << s.width << "x" << s.height; }

namespace {

// One row of the table. The expected layout is written as {factor, {x, y, width, height}}, where
// the rectangle is in window pixels and the factor is the enlargement made before the picture is
// fitted into it.
struct LayoutCase {
  const char* name;
  int picture_width, picture_height, output_width, output_height;
  PixelShape shape;
  PictureLayout expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PictureLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// The rectangle is the largest 4:3 one in the window, in whole pixels rounded down, and centred. A
// 300 x 200 window allows 200 * 4 / 3 = 266 across, which leaves 34 and so starts 17 from the
// left.
TEST_P(PictureLayoutTable, FitsThePicture) {
  const LayoutCase& c = GetParam();
  // The factor and the rectangle are compared as one value, so a case fails when either of them is
  // off.
  EXPECT_EQ(LayOutPicture(c.picture_width, c.picture_height, c.output_width, c.output_height, c.shape), c.expected);
}

constexpr auto kPc = PixelShape::kPcScreen;
constexpr auto kSquare = PixelShape::kSquare;

// The factor is the smallest whole enlargement that reaches the 4:3 target both ways.
INSTANTIATE_TEST_SUITE_P(
    PcScreenShape, PictureLayoutTable,
    ::testing::Values(
        // 320 x 200 into 640 x 480 is 2 times wide and 2.4 times tall: enlarged 3 times.
        LayoutCase{"working mode in 640x480", 320, 200, 640, 480, kPc, {3, {0, 0, 640, 480}}},
        LayoutCase{"working mode in 1024x768", 320, 200, 1024, 768, kPc, {4, {0, 0, 1024, 768}}},
        // Wider than 4:3: bars left and right.
        LayoutCase{"working mode in 1920x1080", 320, 200, 1920, 1080, kPc, {6, {240, 0, 1440, 1080}}},
        // Taller than 4:3: bars above and below.
        LayoutCase{"working mode in 800x1000", 320, 200, 800, 1000, kPc, {3, {0, 200, 800, 600}}},
        // The smallest window holds the whole working picture, 1:1 across.
        LayoutCase{"working mode in the smallest window",
                   320,
                   200,
                   kMinimumWindowSize.width,
                   kMinimumWindowSize.height,
                   kPc,
                   {2, {0, 0, 320, 240}}},
        LayoutCase{"odd window size", 320, 200, 641, 481, kPc, {3, {0, 0, 641, 480}}},
        LayoutCase{"window smaller than the picture", 320, 200, 300, 200, kPc, {1, {17, 0, 266, 200}}},
        // 640 x 350 is drawn in the same 4:3 rectangle.
        LayoutCase{"document mode in 640x480", 640, 350, 640, 480, kPc, {2, {0, 0, 640, 480}}},
        LayoutCase{"document mode in 1920x1080", 640, 350, 1920, 1080, kPc, {4, {240, 0, 1440, 1080}}},
        LayoutCase{"working mode on 4K", 320, 200, 3840, 2160, kPc, {11, {480, 0, 2880, 2160}}},
        // 7 times would make 4480 pixels: held to 6 times, 3840 x 2100.
        LayoutCase{"document mode on 4K", 640, 350, 3840, 2160, kPc, {6, {480, 0, 2880, 2160}}},
        LayoutCase{"minimised window", 320, 200, 0, 0, kPc, {1, {0, 0, 0, 0}}}),
    ::wordloom::testing::PrintedName());

// With square pixels the factor is the largest whole enlargement that fits both ways, and the rest
// is split evenly. In 1000 x 700 three times gives 960 x 600, leaving 40 and 100, so the picture
// starts at 20,50. Below the picture's own size the factor stays 1 and the rectangle shrinks
// instead: 200 wide makes 125 high, and the 25 left over is halved to 12.
INSTANTIATE_TEST_SUITE_P(
    SquarePixels, PictureLayoutTable,
    ::testing::Values(
        LayoutCase{"working mode in 1000x700", 320, 200, 1000, 700, kSquare, {3, {20, 50, 960, 600}}},
        LayoutCase{"working mode in 640x480", 320, 200, 640, 480, kSquare, {2, {0, 40, 640, 400}}},
        LayoutCase{"document mode in 1024x768", 640, 350, 1024, 768, kSquare, {1, {192, 209, 640, 350}}},
        // Too small for the picture: shrunk, keeping its 8:5 shape.
        LayoutCase{"window smaller than the picture", 320, 200, 200, 150, kSquare, {1, {0, 12, 200, 125}}}),
    ::wordloom::testing::PrintedName());

// One display and the window expected on it. The picture has no fields here because the test asks
// for 320 x 200 each time.
struct WindowCase {
  const char* name;
  int display_width, display_height;
  PixelShape shape;
  WindowSize expected;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class InitialWindowTable : public ::testing::TestWithParam<WindowCase> {};

TEST_P(InitialWindowTable, TakesTheLargestWholeEnlargementThatFits) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(InitialWindowSize(320, 200, c.display_width, c.display_height, c.shape), c.expected);
}

// Sizes go in whole steps of 320 x 240, or 320 x 200 with square pixels, and stop short of filling
// the display: 1024 x 768 gives two steps, although three would be 960 x 720. One step is the
// least, so the tiny display gets a window larger than itself.
INSTANTIATE_TEST_SUITE_P(WorkingMode, InitialWindowTable,
                         ::testing::Values(WindowCase{"1024x768", 1024, 768, kPc, {640, 480}},
                                           WindowCase{"1920x1080", 1920, 1080, kPc, {1280, 960}},
                                           WindowCase{"2560x1440", 2560, 1440, kPc, {1600, 1200}},
                                           WindowCase{
                                               "square pixels on 1920x1080", 1920, 1080, kSquare, {1280, 800}},
                                           WindowCase{"tiny display", 300, 200, kPc, {320, 240}}),
                         ::wordloom::testing::PrintedName());

// ---- Expanding the colour numbers ----

constexpr std::uint32_t kBlack = 0xFF000000;
// The colours are 32-bit numbers with FF in the top byte, then red, green and blue, so the AA in
// the lowest byte is blue.
constexpr std::uint32_t kBlue = 0xFF0000AA;
constexpr std::uint32_t kRed = 0xFFAA0000;
constexpr std::uint32_t kYellow = 0xFFFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Differs from the colours above even in its top byte, so a cell still holding it was not written.
constexpr std::uint32_t kUntouched = 0x12345678;

// Each source pixel becomes a 2 x 2 block. The pixels set are two neighbours in the first corner
// and the last one in the opposite corner, so a slip in the step across, the step down or the row
// length shows up.
TEST(ExpandPicture, RepeatsEachPixelFactorTimesEachWay) {
  platform::Screen screen;
  screen.SetPixel(0, 0, 15);
  screen.SetPixel(1, 0, 4);
  screen.SetPixel(319, 199, 14);
  constexpr int kFactor = 2;
  constexpr int kPitch = 320 * kFactor + 3;  // rows may be longer than the picture
  // The buffer has 400 rows of 643 numbers. Filling it beforehand lets the checks at the end tell
  // the spare three columns from painted ones.
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kPitch * 200 * kFactor), kUntouched);
  ExpandPicture(screen, kFactor, out.data(), kPitch);

  // The pitch counts 32-bit numbers, not bytes, so a row further down is kPitch elements on.
  auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * kPitch + x)]; };
  EXPECT_EQ(at(0, 0), kWhite);
  EXPECT_EQ(at(1, 0), kWhite);
  EXPECT_EQ(at(0, 1), kWhite);
  EXPECT_EQ(at(1, 1), kWhite);
  EXPECT_EQ(at(2, 0), kRed);
  EXPECT_EQ(at(3, 1), kRed);
  // Columns 0 to 3 of the first two rows belong to the two set pixels. The next column and the
  // next row must already show colour 0.
  EXPECT_EQ(at(4, 0), kBlack);
  EXPECT_EQ(at(0, 2), kBlack);
  // Pixel 319,199 covers columns 638 and 639 of rows 398 and 399; column 637 belongs to its
  // neighbour.
  EXPECT_EQ(at(638, 398), kYellow);
  EXPECT_EQ(at(639, 399), kYellow);
  EXPECT_EQ(at(637, 399), kBlack);
  // Columns 640 to 642 lie between the picture's end and the next row, and must be left alone in
  // the first row as in the last.
  EXPECT_EQ(at(640, 0), kUntouched);
  EXPECT_EQ(at(642, 399), kUntouched);
}

TEST(ExpandPicture, ColourZeroShowsTheBackgroundAndOnlyIt) {
  platform::Screen screen;
  screen.SetBackground(4);
  screen.SetPixel(1, 0, 1);
  // Number 4 shows the same red as the background here, while number 1 keeps its own blue, so the
  // background replaces colour 0 alone.
  screen.SetPixel(2, 0, 4);
  std::vector<std::uint32_t> out(320 * 200);
  ExpandPicture(screen, 1, out.data(), 320);
  EXPECT_EQ(out[0], kRed);  // number 0 in background red
  EXPECT_EQ(out[1], kBlue);
  EXPECT_EQ(out[2], kRed);
  EXPECT_EQ(out[320 * 200 - 1], kRed);
}

// ExpandPicture is told the factor and the pitch but no picture size, so it has to take 640 x 350
// from the screen's mode.
TEST(ExpandPicture, DocumentModeFillsItsWholeSize) {
  platform::Screen screen;
  screen.SelectMode(platform::VideoMode::kDocument);
  // The mode is selected first because this last pixel lies outside the 320 x 200 picture.
  screen.SetPixel(639, 349, 15);
  std::vector<std::uint32_t> out(640 * 350, kUntouched);
  ExpandPicture(screen, 1, out.data(), 640);
  EXPECT_EQ(out[0], kBlack);
  EXPECT_EQ(out[640 * 350 - 2], kBlack);
  EXPECT_EQ(out[640 * 350 - 1], kWhite);
}

}  // namespace
}  // namespace wordloom::window

#endif  // WORDLOOM_HAVE_WINDOW
