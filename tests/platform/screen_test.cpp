// The picture keeps text rows as characters and draws their glyphs only when read: every
// way of reading it must show exactly the pixels of a plain grid of colour numbers on
// which each operation is carried out at once.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/glyphs.h"

namespace wordloom::platform {
namespace {

// The picture as a plain grid, each operation done on its pixels there and then.
class PlainPicture {
 public:
  explicit PlainPicture(VideoMode mode) { Select(mode); }
  void Select(VideoMode mode) {
    mode_ = mode;
    geometry_ = GeometryOf(mode);
    pixels_.assign(static_cast<std::size_t>(geometry_.width * geometry_.height), 0);
  }
  void Set(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= geometry_.width || y >= geometry_.height) return;
    pixels_[static_cast<std::size_t>(y * geometry_.width + x)] = colour;
  }
  void Glyph(int row, int column, std::uint8_t code, std::uint8_t colour) {
    for (int dy = 0; dy < geometry_.cell_height; ++dy) {
      const std::uint8_t bits = mode_ == VideoMode::kWorking
                                    ? WorkingModeGlyphs()[code][static_cast<std::size_t>(dy)]
                                    : DocumentModeGlyphs()[code][static_cast<std::size_t>(dy)];
      for (int dx = 0; dx < kCellWidth; ++dx) {
        Set((column - 1) * kCellWidth + dx, (row - 1) * geometry_.cell_height + dy,
            (bits & (0x80 >> dx)) ? colour : 0);
      }
    }
  }
  void Clear(int first, int last) {
    for (int y = (first - 1) * geometry_.cell_height; y < last * geometry_.cell_height; ++y) {
      for (int x = 0; x < geometry_.width; ++x) Set(x, y, 0);
    }
  }
  void Scroll(int first, int last) {
    const int h = geometry_.cell_height;
    for (int y = (first - 1) * h; y < (last - 1) * h; ++y) {
      for (int x = 0; x < geometry_.width; ++x)
        Set(x, y, pixels_[static_cast<std::size_t>((y + h) * geometry_.width + x)]);
    }
    Clear(last, last);
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const ModeGeometry& geometry() const { return geometry_; }

 private:
  VideoMode mode_ = VideoMode::kWorking;
  ModeGeometry geometry_{};
  std::vector<std::uint8_t> pixels_;
};

// Every cell whose pixels differ between `before` (the plain picture when the screen was
// at generation `since`) and `now` is counted as changed after `since`, and so is its row.
void ExpectChangesCounted(const Screen& screen, const PlainPicture& now, const std::vector<std::uint8_t>& before,
                          std::uint64_t since, const std::string& where) {
  const auto& g = now.geometry();
  bool any = false;
  for (int row = 1; row <= g.rows; ++row) {
    for (int column = 1; column <= g.columns; ++column) {
      bool differs = false;
      for (int dy = 0; dy < g.cell_height; ++dy) {
        for (int dx = 0; dx < kCellWidth; ++dx) {
          const auto i = static_cast<std::size_t>(((row - 1) * g.cell_height + dy) * g.width +
                                                  (column - 1) * kCellWidth + dx);
          differs |= now.pixels()[i] != before[i];
        }
      }
      if (!differs) continue;
      any = true;
      ASSERT_GT(screen.CellChanged(row, column), since) << where << " cell " << row << "," << column;
      ASSERT_GT(screen.RowChanged(row), since) << where << " row " << row;
    }
  }
  if (any) {
    ASSERT_GT(screen.generation(), since) << where;
  }
}

// The same random operations on both, with reads of every kind between them (a read
// draws glyphs, so it changes how the rows are kept, never what they show).
void RunRandomSession(unsigned seed, VideoMode first_mode) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Screen screen;
  screen.SelectMode(first_mode);
  PlainPicture plain(first_mode);
  // What the picture showed at a generation, to check that every change after it is counted.
  std::vector<std::uint8_t> checkpoint = plain.pixels();
  std::uint64_t checkpoint_generation = screen.generation();
  for (int step = 0; step < 3000; ++step) {
    const auto& g = plain.geometry();
    if (pick(0, 5) == 0) {
      if (checkpoint.size() == plain.pixels().size()) {
        ExpectChangesCounted(screen, plain, checkpoint, checkpoint_generation,
                             "seed " + std::to_string(seed) + " step " + std::to_string(step));
        if (::testing::Test::HasFatalFailure()) return;
      }
      checkpoint = plain.pixels();
      checkpoint_generation = screen.generation();
    }
    const auto colour = static_cast<std::uint8_t>(pick(0, 15));
    switch (pick(0, 19)) {
      case 0:
      case 1:
      case 2: {  // a line of pixels, as the rectangles draw them
        const int x = pick(-2, g.width + 1), y = pick(-2, g.height + 1);
        screen.SetPixel(x, y, colour);
        plain.Set(x, y, colour);
        break;
      }
      case 3:
      case 4:
      case 5:
      case 6:
      case 7: {
        const int row = pick(1, kTextRows), column = pick(1, g.columns);
        const auto code = static_cast<std::uint8_t>(pick(0, 255));
        screen.DrawGlyph(row, column, code, colour);
        plain.Glyph(row, column, code, colour);
        break;
      }
      case 8:
      case 9:
      case 10: {
        const int row = pick(1, kTextRows), column = pick(1, g.columns);
        std::string codes;
        for (int n = pick(0, g.columns - column + 1); n > 0; --n) codes.push_back(static_cast<char>(pick(0, 255)));
        screen.DrawGlyphs(row, column, codes, colour);
        for (std::size_t i = 0; i < codes.size(); ++i) {
          plain.Glyph(row, column + static_cast<int>(i), static_cast<std::uint8_t>(codes[i]), colour);
        }
        break;
      }
      case 11:
      case 12: {
        const int first = pick(1, kTextRows), last = pick(first, kTextRows);
        screen.ScrollTextRowsUp(first, last);
        plain.Scroll(first, last);
        break;
      }
      case 13: {
        const int first = pick(1, kTextRows), last = pick(first, kTextRows);
        screen.ClearTextRows(first, last);
        plain.Clear(first, last);
        break;
      }
      case 14:
        if (pick(0, 20) == 0) {
          const auto mode = pick(0, 1) ? VideoMode::kWorking : VideoMode::kDocument;
          screen.SelectMode(mode);
          plain.Select(mode);
        }
        break;
      case 15: {  // a single pixel read
        const int x = pick(-1, g.width), y = pick(-1, g.height);
        const std::uint8_t expected = (x < 0 || y < 0 || x >= g.width || y >= g.height)
                                          ? 0
                                          : plain.pixels()[static_cast<std::size_t>(y * g.width + x)];
        ASSERT_EQ(screen.Pixel(x, y), expected) << "seed " << seed << " step " << step << " at " << x << "," << y;
        break;
      }
      case 16: {  // a row read
        const int row = pick(1, kTextRows);
        const std::size_t bytes = static_cast<std::size_t>(g.width * g.cell_height);
        const std::vector<std::uint8_t> shown(screen.RowPixels(row), screen.RowPixels(row) + bytes);
        const auto from = plain.pixels().begin() + static_cast<std::ptrdiff_t>((row - 1) * bytes);
        ASSERT_EQ(shown, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(bytes)))
            << "seed " << seed << " step " << step << " row " << row;
        break;
      }
      case 17:
        if (pick(0, 10) == 0) {
          ASSERT_EQ(screen.pixels(), plain.pixels()) << "seed " << seed << " step " << step;
        }
        break;
      case 18: {  // a copy shows what the original shows, and goes its own way after
        if (pick(0, 30) != 0) break;
        Screen copy = screen;
        copy.DrawGlyph(1, 1, 'X', 15);
        ASSERT_EQ(screen.pixels(), plain.pixels()) << "seed " << seed << " step " << step;
        break;
      }
      default:
        break;
    }
  }
  EXPECT_EQ(screen.pixels(), plain.pixels()) << "seed " << seed;
}

TEST(ScreenTest, EveryReadShowsThePixelsOfAPlainGridInTheWorkingMode) {
  for (unsigned seed = 1; seed <= 6; ++seed) RunRandomSession(seed, VideoMode::kWorking);
}

TEST(ScreenTest, EveryReadShowsThePixelsOfAPlainGridInTheDocumentMode) {
  for (unsigned seed = 11; seed <= 16; ++seed) RunRandomSession(seed, VideoMode::kDocument);
}

// The cells counted as changed after generation `since`, as row * 100 + column.
std::vector<int> ChangedAfter(const Screen& screen, std::uint64_t since) {
  std::vector<int> cells;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= screen.geometry().columns; ++column) {
      if (screen.CellChanged(row, column) > since) {
        cells.push_back(row * 100 + column);
        EXPECT_GT(screen.RowChanged(row), since) << row;
      }
    }
    if (screen.RowChanged(row) > since) {
      EXPECT_TRUE(!cells.empty() && cells.back() / 100 == row) << "row " << row << " counted with no cell";
    }
  }
  return cells;
}

std::vector<int> RowCells(int row, int columns) {
  std::vector<int> cells;
  for (int column = 1; column <= columns; ++column) cells.push_back(row * 100 + column);
  return cells;
}

// Drawing what is already there changes nothing, and counts nothing: the cells that
// change are counted, each alone; clearing what is blank counts nothing either.
TEST(ScreenChanges, OnlyTheCellsThatChangeAreCounted) {
  Screen screen;
  screen.DrawGlyphs(5, 2, "AXC", 7);                        // a row of text
  for (int x = 0; x < 320; ++x) screen.SetPixel(x, 23, 3);  // row 3's bottom line: pixels
  screen.DrawGlyphs(3, 2, "AXC", 7);
  struct Step {
    const char* what;
    std::function<void(Screen&)> run;
    std::vector<int> changed;
  };
  const std::vector<Step> steps = {
      {"a pixel of row 1, column 2", [](Screen& s) { s.SetPixel(9, 3, 5); }, {102}},
      {"the same pixel again", [](Screen& s) { s.SetPixel(9, 3, 5); }, {}},
      {"a glyph into a text row", [](Screen& s) { s.DrawGlyph(7, 4, 'Q', 11); }, {704}},
      {"the same glyph again", [](Screen& s) { s.DrawGlyph(7, 4, 'Q', 11); }, {}},
      {"the same glyph in another colour", [](Screen& s) { s.DrawGlyph(7, 4, 'Q', 12); }, {704}},
      {"the same run in a text row", [](Screen& s) { s.DrawGlyphs(5, 2, "AXC", 7); }, {}},
      {"a run with its middle changed", [](Screen& s) { s.DrawGlyphs(5, 2, "ABC", 7); }, {503}},
      {"the same run over a row of lines", [](Screen& s) { s.DrawGlyphs(3, 2, "AXC", 7); }, {}},
      {"a run over a row of lines, middle changed", [](Screen& s) { s.DrawGlyphs(3, 2, "ABC", 7); }, {303}},
      {"a glyph of the same pixels over lines", [](Screen& s) { s.DrawGlyph(3, 4, 'C', 7); }, {}},
      {"a glyph over lines", [](Screen& s) { s.DrawGlyph(3, 4, 'D', 7); }, {304}},
      {"blank rows cleared", [](Screen& s) { s.ClearTextRows(10, 12); }, {}},
      {"a row of text cleared", [](Screen& s) { s.ClearTextRows(5, 5); }, RowCells(5, 40)},
      {"the background", [](Screen& s) { s.SetBackground(1); }, {}},
  };
  for (const Step& step : steps) {
    const std::uint64_t since = screen.generation();
    step.run(screen);
    EXPECT_EQ(ChangedAfter(screen, since), step.changed) << step.what;
    EXPECT_EQ(screen.generation() > since, !step.changed.empty() || std::string(step.what) == "the background")
        << step.what;
  }
  // A scroll counts every cell of the rows it moves; a new mode every cell.
  std::uint64_t since = screen.generation();
  screen.ScrollTextRowsUp(2, 3);
  std::vector<int> scrolled = RowCells(2, 40);
  const std::vector<int> row3 = RowCells(3, 40);
  scrolled.insert(scrolled.end(), row3.begin(), row3.end());
  EXPECT_EQ(ChangedAfter(screen, since), scrolled);
  since = screen.generation();
  screen.SelectMode(VideoMode::kDocument);
  EXPECT_EQ(ChangedAfter(screen, since).size(), 25u * 80u);
}

// A copy, or a picture assigned over another, is a picture of its own lineage.
TEST(ScreenChanges, ACopyHasALineageOfItsOwn) {
  Screen screen;
  const Screen copy = screen;
  EXPECT_NE(copy.lineage(), screen.lineage());
  Screen other;
  const std::uint64_t before = other.lineage();
  other = screen;
  EXPECT_NE(other.lineage(), before);
  EXPECT_NE(other.lineage(), screen.lineage());
}

// A glyph written into a row of lines keeps the lines around it; a scroll carries both.
TEST(ScreenTest, GlyphsOverLinesScrollWithThem) {
  Screen screen;
  for (int x = 0; x < 320; ++x) screen.SetPixel(x, 15, 3);  // the bottom pixel row of text row 2
  screen.DrawGlyph(2, 5, 'A', 11);
  screen.ScrollTextRowsUp(1, 24);
  for (int x = 0; x < 320; ++x) {
    const bool in_cell = x >= 32 && x < 40;
    if (!in_cell) {
      ASSERT_EQ(screen.Pixel(x, 7), 3) << x;
    }
    ASSERT_EQ(screen.Pixel(x, 15), 0) << x;
  }
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool set = (WorkingModeGlyphs()['A'][static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0;
      ASSERT_EQ(screen.Pixel(32 + dx, dy), set ? 11 : 0) << dx << "," << dy;
    }
  }
}

}  // namespace
}  // namespace wordloom::platform
