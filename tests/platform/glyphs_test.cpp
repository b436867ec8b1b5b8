// Tests of the code page 437 glyph tables and the code page 437 <-> Unicode mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/glyphs.h"

namespace wordloom::platform {
namespace {

// ---------------------------------------------------------------------------
// Glyph helpers. Rows are bytes, most significant bit = leftmost pixel (x = 0).

template <std::size_t H>
using Rows = std::array<std::uint8_t, H>;

// Shifting right by 7 - x brings column x down to the lowest bit: for row 0x18, x = 3 gives 0x18
// >> 4 = 1 (set) and x = 2 gives 0x18 >> 5 = 0 (clear). Nothing is range-checked, so x must be 0
// to 7 and y must be below H.
template <std::size_t H>
bool Pixel(const Rows<H>& glyph, int x, int y) {
  return (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
}

// The loop stops once no set bits remain, so 0 gives 0 at once and 0x18 gives 2.
int CountBits(unsigned value) {
  int count = 0;
  for (; value != 0; value >>= 1) count += static_cast<int>(value & 1);
  return count;
}

// Summing the set bits of the rows gives the glyph's ink area, which IsSolidRectangle compares
// with the area of its ink box.
template <std::size_t H>
int CountPixels(const Rows<H>& glyph) {
  int count = 0;
  for (std::uint8_t row : glyph) count += CountBits(row);
  return count;
}

template <std::size_t H>
bool IsBlank(const Rows<H>& glyph) {
  return CountPixels(glyph) == 0;
}

// True when the set bits of a row form one unbroken run.
bool IsOneRun(std::uint8_t row) {
  // An empty row has no run, and it must leave here: the loop below looks for a set lowest bit and
  // would never end on zero.
  if (row == 0) return false;
  unsigned bits = row;
  while ((bits & 1) == 0) bits >>= 1;
  // With the trailing zeros gone, a single run has the form 2^n - 1, and adding one carries
  // through all of it. 0x18 becomes 3, and 3 & 4 is 0, so it is one run; 0x14 becomes 5, and 5 & 6
  // is 4, so it is not.
  return (bits & (bits + 1)) == 0;
}

// Counts the steps from a clear pixel to a set one, going left to right. Starting outside a run
// means that one touching the left edge counts too: 0x66 gives 2 and 0xFF gives 1.
int RunCount(std::uint8_t row) {
  int runs = 0;
  bool inside = false;
  for (int x = 0; x < 8; ++x) {
    const bool set = (row >> (7 - x)) & 1;
    if (set && !inside) ++runs;
    inside = set;
  }
  return runs;
}

// The bit x places from the right goes x places from the left, so 0x1F becomes 0xF8. Unlike
// MirrorsLeftRight this flips the whole cell, blank margins included.
std::uint8_t ReverseBits(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x) {
    if ((row >> x) & 1) out = static_cast<std::uint8_t>(out | (0x80 >> x));
  }
  return out;
}

// The smallest rectangle holding every set pixel (inclusive bounds).
struct InkBox {
  // The start values lie outside any glyph, so the first set pixel replaces all four through min
  // and max. A blank glyph keeps them, which makes Width() -8 and Height() -1000; callers can test
  // for a positive width to know there is ink.
  int left = 8, right = -1, top = 1000, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

template <std::size_t H>
InkBox InkOf(const Rows<H>& glyph) {
  InkBox box;
  for (int y = 0; y < static_cast<int>(H); ++y) {
    for (int x = 0; x < 8; ++x) {
      if (Pixel(glyph, x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

bool SameBox(const InkBox& a, const InkBox& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

// b is a looking-glass image of a, left to right, in the same place.
template <std::size_t H>
bool MirrorsLeftRight(const Rows<H>& a, const Rows<H>& b) {
  // The mirror axis is the middle of the ink, not of the cell. A letter inked in columns 0 to 6
  // compares column 0 with 6 and 1 with 5, so a blank spacing column on the right does not spoil
  // its symmetry. Two blank glyphs have equal boxes and no rows to walk, so they count as
  // mirrored.
  const InkBox ia = InkOf(a), ib = InkOf(b);
  if (!SameBox(ia, ib)) return false;
  for (int y = ia.top; y <= ia.bottom; ++y) {
    for (int dx = 0; dx < ia.Width(); ++dx) {
      if (Pixel(a, ia.left + dx, y) != Pixel(b, ib.right - dx, y)) return false;
    }
  }
  return true;
}

// b is an upside-down image of a, in the same place.
template <std::size_t H>
bool MirrorsUpDown(const Rows<H>& a, const Rows<H>& b) {
  const InkBox ia = InkOf(a), ib = InkOf(b);
  if (!SameBox(ia, ib)) return false;
  for (int dy = 0; dy < ia.Height(); ++dy) {
    // Turning a picture upside down leaves its columns alone, so whole row bytes can be compared.
    // With ink in rows 2 to 5, row 2 of a is held against row 5 of b, then 3 against 4, and so on.
    if (a[static_cast<std::size_t>(ia.top + dy)] != b[static_cast<std::size_t>(ib.bottom - dy)]) {
      return false;
    }
  }
  return true;
}

// Every set pixel of the ink box is set: a filled rectangle.
template <std::size_t H>
bool IsSolidRectangle(const Rows<H>& glyph) {
  const InkBox box = InkOf(glyph);
  // The box encloses all the ink, so the two numbers agree only when it has no hole: a 4 by 3 box
  // needs 12 set pixels. The width test turns a blank glyph away.
  return box.Width() > 0 && CountPixels(glyph) == box.Width() * box.Height();
}

// Gives the rows in which a vertical slice at column x has ink. Being a set, the result compares
// directly with what InkRows returns, which is how the box-drawing test checks the left and right
// edges.
template <std::size_t H>
std::set<int> RowsWithBit(const Rows<H>& glyph, int x) {
  std::set<int> rows;
  for (int y = 0; y < static_cast<int>(H); ++y) {
    if (Pixel(glyph, x, y)) rows.insert(y);
  }
  return rows;
}

// The set is ordered, so *begin() is the topmost inked row and *rbegin() the lowest. A blank glyph
// gives an empty set, so callers must know there is ink before they dereference either one.
template <std::size_t H>
std::set<int> InkRows(const Rows<H>& glyph) {
  std::set<int> rows;
  for (int y = 0; y < static_cast<int>(H); ++y) {
    if (glyph[static_cast<std::size_t>(y)] != 0) rows.insert(y);
  }
  return rows;
}

// Draws the glyph for failure messages, one text line for each row: 0x18 becomes "...##...".
template <std::size_t H>
std::string Picture(const Rows<H>& glyph) {
  std::string out;
  for (std::uint8_t row : glyph) {
    for (int x = 0; x < 8; ++x) out += ((row >> (7 - x)) & 1) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Both screen modes run through the same glyph tests.
struct WorkingMode {
  static constexpr std::size_t kHeight = 8;
  static const std::array<Glyph8x8, 256>& Glyphs() { return WorkingModeGlyphs(); }
};

// Offers the same two names as WorkingMode, kHeight and Glyphs(), because the fixture reaches a
// mode through those alone. The height must match the row count of the glyph type, or
// Rows<kHeight> would be a different array type and Glyph() would not compile.
struct DocumentMode {
  static constexpr std::size_t kHeight = 14;
  static const std::array<Glyph8x14, 256>& Glyphs() { return DocumentModeGlyphs(); }
};

// The fixture is a template over the mode, so the tests have to reach its members through this->
// or TestFixture::. Glyph() does not check its index, so codes must stay within 0 to 255.
template <typename Mode>
class GlyphTableTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kHeight = Mode::kHeight;
  static const Rows<Mode::kHeight>& Glyph(int code) { return Mode::Glyphs()[static_cast<std::size_t>(code)]; }
};

using Modes = ::testing::Types<WorkingMode, DocumentMode>;
// Instantiates each TYPED_TEST below once for each type in Modes, so one body checks both the
// 8-row and the 14-row table.
TYPED_TEST_SUITE(GlyphTableTest, Modes);

TYPED_TEST(GlyphTableTest, OnlyCodesZeroSpaceAndNoBreakSpaceAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool expect_blank = code == 0x00 || code == 0x20 || code == 0xFF;
    // Comparing against the expectation checks both directions: the three blank codes must have no
    // ink, and each other code must have some.
    EXPECT_EQ(IsBlank(this->Glyph(code)), expect_blank) << "code 0x" << std::hex << code;
  }
}

TYPED_TEST(GlyphTableTest, NoTwoCodesShareAGlyph) {
  // Every visible code page 437 character is drawn differently on the PC, so no
  // pair is expected to share a picture.
  std::vector<std::pair<int, int>> same;
  // Codes 0 and 255 are left out by the bounds and the space by the test inside, since those three
  // are all blank and would be reported as sharing a picture. Starting b at a + 1 visits each pair
  // once.
  for (int a = 1; a < 255; ++a) {
    for (int b = a + 1; b < 255; ++b) {
      if (a == 0x20 || b == 0x20) continue;
      if (this->Glyph(a) == this->Glyph(b)) same.emplace_back(a, b);
    }
  }
  // The pairs are gathered first and then reported one by one, so a single run shows each clash
  // with its picture.
  for (const auto& [a, b] : same) {
    ADD_FAILURE() << "codes 0x" << std::hex << a << " and 0x" << b << " share\n" << Picture(this->Glyph(a));
  }
  EXPECT_TRUE(same.empty());
}

TYPED_TEST(GlyphTableTest, FullBlockIsSolid) {
  for (std::uint8_t row : this->Glyph(0xDB)) EXPECT_EQ(row, 0xFF);
}

TYPED_TEST(GlyphTableTest, HalfBlocksFillExactlyTheirHalf) {
  // The halves are 4 rows of 8 or 7 rows of 14. Row number half is already the first row of the
  // lower block, so the two blocks meet without a gap or an overlap.
  const std::size_t half = TestFixture::kHeight / 2;
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    EXPECT_EQ(this->Glyph(0xDF)[y], y < half ? 0xFF : 0x00) << "upper half, row " << y;
    EXPECT_EQ(this->Glyph(0xDC)[y], y < half ? 0x00 : 0xFF) << "lower half, row " << y;
    EXPECT_EQ(this->Glyph(0xDD)[y], 0xF0) << "left half, row " << y;
    EXPECT_EQ(this->Glyph(0xDE)[y], 0x0F) << "right half, row " << y;
  }
}

TYPED_TEST(GlyphTableTest, ShadesCoverAQuarterAHalfAndThreeQuartersEvenly) {
  // Two, four and six pixels of every eight-pixel row.
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    // Only the number of set pixels in each row is fixed here; which columns they fall in is left
    // open.
    EXPECT_EQ(CountBits(this->Glyph(0xB0)[y]), 2) << "light shade, row " << y;
    EXPECT_EQ(CountBits(this->Glyph(0xB1)[y]), 4) << "medium shade, row " << y;
    EXPECT_EQ(CountBits(this->Glyph(0xB2)[y]), 6) << "dark shade, row " << y;
  }
}

TYPED_TEST(GlyphTableTest, VerticalLineIsOneColumnInEveryRow) {
  const auto& line = this->Glyph(0xB3);
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    // Once all rows are known to equal row 0, the later tests can take [0] as the column pattern
    // of the whole line.
    EXPECT_EQ(line[y], line[0]) << "row " << y;
  }
  EXPECT_TRUE(IsOneRun(line[0]));
  EXPECT_LE(CountBits(line[0]), 2);
  // Centred: the PC's line covers the two middle columns.
  EXPECT_EQ(line[0], 0x18);
}

TYPED_TEST(GlyphTableTest, HorizontalLineIsOneFullRowNearTheMiddle) {
  const auto& line = this->Glyph(0xC4);
  const std::set<int> rows = InkRows(line);
  // This has to stop the test on failure, because the next line dereferences begin(), which an
  // empty set does not allow.
  ASSERT_EQ(rows.size(), 1u);
  const int y = *rows.begin();
  EXPECT_EQ(line[static_cast<std::size_t>(y)], 0xFF);
  // Integer division keeps the line in rows 2 to 5 of an 8-row cell and rows 3 to 9 of a 14-row
  // cell.
  EXPECT_GE(y, static_cast<int>(TestFixture::kHeight) / 4);
  EXPECT_LT(y, static_cast<int>(TestFixture::kHeight) * 3 / 4);
}

TYPED_TEST(GlyphTableTest, DoubleLinesAreTwoLines) {
  const auto& vertical = this->Glyph(0xBA);
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    EXPECT_EQ(vertical[y], vertical[0]) << "row " << y;
  }
  EXPECT_EQ(RunCount(vertical[0]), 2);
  const auto& horizontal = this->Glyph(0xCD);
  const std::set<int> rows = InkRows(horizontal);
  ASSERT_EQ(rows.size(), 2u);
  // A difference above 1 leaves at least one blank row between the lines: rows 3 and 5 pass, rows
  // 3 and 4 fail.
  EXPECT_GT(*rows.rbegin() - *rows.begin(), 1) << "the two lines must not touch";
  for (int y : rows) EXPECT_EQ(horizontal[static_cast<std::size_t>(y)], 0xFF);
}

// Box-drawing characters by the lines leaving the cell: up, down, left, right;
// 0 none, 1 single, 2 double. Written from the characters' Unicode names.
struct BoxArms {
  // The arm values are used directly as indexes into columns_for and rows_for, so they must be 0,
  // 1 or 2.
  int code, up, down, left, right;
};

// One entry for each code from 0xB3 to 0xDA without gaps, which makes 0xDA - 0xB3 + 1 = 40. For
// example {0xD5, 0, 1, 0, 2} is a corner with a single line going down and a double line going
// right.
constexpr std::array<BoxArms, 40> box_arms = {{
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
}};

TYPED_TEST(GlyphTableTest, BoxDrawingLinesMeetTheirNeighboursAtTheCellEdges) {
  // A line leaving through an edge must cross it exactly where │ ║ ─ ═ do, so
  // that boxes drawn from these characters join up; where no line leaves, the
  // edge must be empty.
  const std::uint8_t single_columns = this->Glyph(0xB3)[0];
  const std::uint8_t double_columns = this->Glyph(0xBA)[0];
  const std::set<int> single_rows = InkRows(this->Glyph(0xC4));
  const std::set<int> double_rows = InkRows(this->Glyph(0xCD));
  // Both tables are indexed by the arm value. For 0xD5 the top edge must be 0, the bottom edge
  // must equal single_columns, the left column must have no ink and the right column must be inked
  // in exactly the double_rows.
  const std::uint8_t columns_for[3] = {0, single_columns, double_columns};
  const std::set<int> rows_for[3] = {{}, single_rows, double_rows};
  const std::size_t last = TestFixture::kHeight - 1;
  for (const BoxArms& box : box_arms) {
    const auto& glyph = this->Glyph(box.code);
    // Adds the code and its picture to each failure inside this pass of the loop, so the four edge
    // checks need only name their edge.
    SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << box.code << "\n" << Picture(glyph));
    EXPECT_EQ(glyph[0], columns_for[box.up]) << "top edge";
    EXPECT_EQ(glyph[last], columns_for[box.down]) << "bottom edge";
    EXPECT_EQ(RowsWithBit(glyph, 0), rows_for[box.left]) << "left edge";
    EXPECT_EQ(RowsWithBit(glyph, 7), rows_for[box.right]) << "right edge";
  }
}

TYPED_TEST(GlyphTableTest, SingleCrossIsTheTwoLinesTogether) {
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    // In the row of the horizontal line the OR gives 0xFF, and in the others it leaves the
    // vertical line alone, so the cross may have neither a gap nor extra ink where the lines meet.
    EXPECT_EQ(this->Glyph(0xC5)[y], this->Glyph(0xB3)[y] | this->Glyph(0xC4)[y]) << "row " << y;
  }
}

TYPED_TEST(GlyphTableTest, SingleLinesRunStraightThroughDoubleCrossings) {
  // ╫ and ╪: the single line crosses the double one unbroken, and the double
  // line's two strokes run on either side of it. In ╬ the four corners stay
  // apart, so neither double line runs through.
  const std::uint8_t single_columns = this->Glyph(0xB3)[0];
  const std::uint8_t double_columns = this->Glyph(0xBA)[0];
  // The row number is copied out of the temporary set within this statement, so nothing refers to
  // the set afterwards. It relies on the horizontal line having ink.
  const int single_row = *InkRows(this->Glyph(0xC4)).begin();
  const std::set<int> double_rows = InkRows(this->Glyph(0xCD));
  const auto& double_up = this->Glyph(0xD7);      // ╫
  const auto& double_across = this->Glyph(0xD8);  // ╪
  const auto& double_both = this->Glyph(0xCE);    // ╬
  EXPECT_EQ(double_up[static_cast<std::size_t>(single_row)], 0xFF) << Picture(double_up);
  for (int y : double_rows) {
    EXPECT_EQ(double_across[static_cast<std::size_t>(y)], 0xFF) << Picture(double_across);
    EXPECT_NE(double_both[static_cast<std::size_t>(y)], 0xFF) << Picture(double_both);
  }
  bool double_column_broken = false;
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    // Masking ignores the ink of the crossing line and asks only that the strokes under test are
    // present in each row.
    EXPECT_EQ(double_up[y] & double_columns, double_columns) << "╫ row " << y;
    EXPECT_EQ(double_across[y] & single_columns, single_columns) << "╪ row " << y;
    // The vertical strokes of the double cross need to break in at least one row, not in all of
    // them, so the result is gathered over the loop and tested after it.
    if ((double_both[y] & double_columns) != double_columns) double_column_broken = true;
  }
  EXPECT_TRUE(double_column_broken) << Picture(double_both);
}

TYPED_TEST(GlyphTableTest, SingleLineBoxPiecesMirrorAcrossTheCell) {
  // │ sits on the two middle columns, so left and right pieces are exact
  // looking-glass images of each other over the whole cell.
  const std::pair<int, int> pairs[] = {{0xDA, 0xBF}, {0xC0, 0xD9}, {0xC3, 0xB4},
                                       {0xC2, 0xC2}, {0xC1, 0xC1}, {0xC5, 0xC5}};
  for (const auto& [a, b] : pairs) {
    for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
      // Whole bytes are compared rather than ink boxes, because the position in the cell matters
      // here: a right arm of 0x1F must turn into a left arm of 0xF8. The pairs that name one code
      // twice check that piece for its own symmetry.
      EXPECT_EQ(ReverseBits(this->Glyph(a)[y]), this->Glyph(b)[y])
          << "codes 0x" << std::hex << a << ", 0x" << b << ", row " << std::dec << y;
    }
  }
}

TYPED_TEST(GlyphTableTest, SymmetricLettersAreSymmetric) {
  for (char letter : {'I', 'H', 'O', 'X'}) {
    const auto& glyph = this->Glyph(letter);
    // Passing the same glyph twice asks whether it is its own mirror image.
    EXPECT_TRUE(MirrorsLeftRight(glyph, glyph)) << letter << "\n" << Picture(glyph);
  }
}

TYPED_TEST(GlyphTableTest, LettersAndDigitsLineUp) {
  // H sets the top and the baseline that the other capitals and the digits must share, and x below
  // does the same for small letters.
  const InkBox capital = InkOf(this->Glyph('H'));
  for (int ch = 'A'; ch <= 'Z'; ++ch) {
    if (ch == 'Q') continue;  // its tail drops below the line
    const InkBox box = InkOf(this->Glyph(ch));
    EXPECT_EQ(box.top, capital.top) << static_cast<char>(ch);
    EXPECT_EQ(box.bottom, capital.bottom) << static_cast<char>(ch);
  }
  for (int ch = '0'; ch <= '9'; ++ch) {
    const InkBox box = InkOf(this->Glyph(ch));
    EXPECT_EQ(box.top, capital.top) << static_cast<char>(ch);
    EXPECT_EQ(box.bottom, capital.bottom) << static_cast<char>(ch);
  }
  const InkBox x_height = InkOf(this->Glyph('x'));
  // Rows count downwards, so a greater top means that the small letter starts lower than the
  // capital, while both stand on the same baseline.
  EXPECT_GT(x_height.top, capital.top);
  EXPECT_EQ(x_height.bottom, capital.bottom);
  // The small letters fall into three groups: those of x height, those rising above it and those
  // dropping below the baseline. The letters f, i and t are in none of them, so their extents are
  // not fixed by this test.
  for (char ch : std::string("acemnorsuvwxz")) {
    const InkBox box = InkOf(this->Glyph(ch));
    EXPECT_EQ(box.top, x_height.top) << ch;
    EXPECT_EQ(box.bottom, x_height.bottom) << ch;
  }
  for (char ch : std::string("bdhkl")) {
    const InkBox box = InkOf(this->Glyph(ch));
    EXPECT_LT(box.top, x_height.top) << ch;
    EXPECT_EQ(box.bottom, x_height.bottom) << ch;
  }
  for (char ch : std::string("gjpqy")) {
    EXPECT_GT(InkOf(this->Glyph(ch)).bottom, x_height.bottom) << ch;
  }
}

TYPED_TEST(GlyphTableTest, InverseBulletAndInverseCircleAreInverses) {
  for (std::size_t y = 0; y < TestFixture::kHeight; ++y) {
    // The ~ operator works on an int and sets the high bits as well, so the cast is needed before
    // comparing: ~0x18 is -25 as an int but 0xE7 as a byte.
    EXPECT_EQ(this->Glyph(0x08)[y], static_cast<std::uint8_t>(~this->Glyph(0x07)[y])) << "row " << y;
    EXPECT_EQ(this->Glyph(0x0A)[y], static_cast<std::uint8_t>(~this->Glyph(0x09)[y])) << "row " << y;
  }
}

TYPED_TEST(GlyphTableTest, ArrowsAndTrianglesPointTheRightWay) {
  // Mirror pairs, up-down and left-right.
  EXPECT_TRUE(MirrorsUpDown(this->Glyph(0x1E), this->Glyph(0x1F)));     // ▲ ▼
  EXPECT_TRUE(MirrorsUpDown(this->Glyph(0x18), this->Glyph(0x19)));     // ↑ ↓
  EXPECT_TRUE(MirrorsLeftRight(this->Glyph(0x10), this->Glyph(0x11)));  // ► ◄
  EXPECT_TRUE(MirrorsLeftRight(this->Glyph(0x1A), this->Glyph(0x1B)));  // → ←

  // ▲ is widest at its foot, ▼ at its top.
  const auto& up = this->Glyph(0x1E);
  const InkBox up_box = InkOf(up);
  EXPECT_GT(CountBits(up[static_cast<std::size_t>(up_box.bottom)]),
            CountBits(up[static_cast<std::size_t>(up_box.top)]));
  // ► is tallest at its left edge, so it points right.
  const auto& right = this->Glyph(0x10);
  const InkBox right_box = InkOf(right);
  // The number of inked rows in a column is its height, so this compares the triangle's back with
  // its tip.
  EXPECT_GT(RowsWithBit(right, right_box.left).size(), RowsWithBit(right, right_box.right).size());
  // ↑ has its head in the top half of its ink.
  const auto& arrow = this->Glyph(0x18);
  const InkBox arrow_box = InkOf(arrow);
  int widest_row = arrow_box.top;
  for (int y = arrow_box.top; y <= arrow_box.bottom; ++y) {
    // The strict comparison keeps the topmost of several equally wide rows. With ink 7 rows high,
    // the check after the loop then allows the head at most 2 rows below the top, since 7 / 2 is
    // 3.
    if (CountBits(arrow[static_cast<std::size_t>(y)]) > CountBits(arrow[static_cast<std::size_t>(widest_row)])) {
      widest_row = y;
    }
  }
  EXPECT_LT(widest_row - arrow_box.top, arrow_box.Height() / 2);
  // The triangles are not the arrows.
  EXPECT_GT(CountPixels(this->Glyph(0x1E)), CountPixels(this->Glyph(0x18)));
  EXPECT_GT(CountPixels(this->Glyph(0x10)), CountPixels(this->Glyph(0x1A)));
}

TYPED_TEST(GlyphTableTest, ReversedNotSignMirrorsNotSign) {
  EXPECT_TRUE(MirrorsLeftRight(this->Glyph(0xA9), this->Glyph(0xAA))) << Picture(this->Glyph(0xA9)) << "\n"
                                                                      << Picture(this->Glyph(0xAA));
}

TYPED_TEST(GlyphTableTest, IdenticalToIsThreeEqualBars) {
  const auto& glyph = this->Glyph(0xF0);
  const std::set<int> rows = InkRows(glyph);
  ASSERT_EQ(rows.size(), 3u) << Picture(glyph);
  // Any value below -1 would do: it lets the first bar pass the spacing check even if it sits in
  // row 0.
  int previous = -10;
  for (int y : rows) {
    EXPECT_GT(y - previous, 1) << "bars must be apart";
    // Equal bytes mean equal length and equal position, so the bars are also aligned with one
    // another.
    EXPECT_EQ(glyph[static_cast<std::size_t>(y)], glyph[static_cast<std::size_t>(*rows.begin())]);
    EXPECT_TRUE(IsOneRun(glyph[static_cast<std::size_t>(y)]));
    EXPECT_GE(CountBits(glyph[static_cast<std::size_t>(y)]), 5);
    previous = y;
  }
}

TYPED_TEST(GlyphTableTest, SquareAndBarAreSolid) {
  EXPECT_TRUE(IsSolidRectangle(this->Glyph(0xFE)));  // ■
  EXPECT_TRUE(IsSolidRectangle(this->Glyph(0x16)));  // ▬
  EXPECT_GT(InkOf(this->Glyph(0x16)).Width(), InkOf(this->Glyph(0x16)).Height());
}

TYPED_TEST(GlyphTableTest, PilcrowHasItsBowlAndTwoStems) {
  // ¶: a filled bowl at the top left and two stems running down on the right.
  const auto& glyph = this->Glyph(0x14);
  const InkBox box = InkOf(glyph);
  // Stops the test for a blank glyph too, whose height is negative and whose bottom of -1 could
  // not be used as an index below.
  ASSERT_GT(box.Height(), 4);
  const std::uint8_t foot = glyph[static_cast<std::size_t>(box.bottom)];
  EXPECT_EQ(RunCount(foot), 2) << Picture(glyph);
  EXPECT_FALSE(Pixel(glyph, box.left, box.bottom)) << "the bowl does not reach the foot";
  EXPECT_TRUE(Pixel(glyph, box.right, box.bottom));
}

// ---------------------------------------------------------------------------
// Code page 437 <-> Unicode.

// Decodes well-formed UTF-8 written in this file.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for one-byte characters;
    // the cast prevents that.
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask drops the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For é, bytes C3 A9, 0xC3 & 0x1F is 3, and the loop below makes (3 << 6) |
    // 0x29 = 0xE9.
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      // The index is not checked against the end of the text, so a sequence cut short would read
      // past it.
      ch = (ch << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out.push_back(ch);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string Utf8(char32_t ch) {
  std::string out;
  AppendUtf8(out, ch);
  return out;
}

TEST(Cp437Test, PrintableAsciiIsItself) {
  // 0x7F is left out because it shows a graphic of its own, which the next test checks.
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
  }
}

TEST(Cp437Test, ControlRangeShowsThePcGraphics) {
  const std::vector<char32_t> expected = DecodeUtf8("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  // Code 0 has no entry in the string, so it holds 31 characters and code 1 is found at index 0.
  // The size must be right before the loop indexes by code - 1.
  ASSERT_EQ(expected.size(), 31u);
  for (int code = 1; code < 32; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), expected[static_cast<std::size_t>(code - 1)])
        << "code " << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\x2302');  // ⌂
}

TEST(Cp437Test, UpperHalfIsTheIbmSet) {
  // Eight rows of sixteen, so each line of the string covers one high hex digit, from 0x80 to
  // 0xF0. The last character is written as an escape because a no-break space looks like an
  // ordinary one in the source.
  const std::vector<char32_t> expected = DecodeUtf8(
      "ÇüéâäàåçêëèïîìÄÅ"
      "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
      "áíóúñÑªº¿⌐¬½¼¡«»"
      "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
      "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
      "αßΓπΣσµτΦΘΩδ∞φε∩"
      "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
  ASSERT_EQ(expected.size(), 128u);
  for (int code = 0x80; code < 0x100; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), expected[static_cast<std::size_t>(code - 0x80)])
        << "code 0x" << std::hex << code;
  }
}

// These values are written as numbers, so they hold the mapping to account without going through
// DecodeUtf8 or the encoding of the source text.
TEST(Cp437Test, SpotChecksAgainstTheStandardTable) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x80), U'\x00C7');
  EXPECT_EQ(Cp437ToUnicode(0x9E), U'\x20A7');
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\x2591');
  EXPECT_EQ(Cp437ToUnicode(0xC4), U'\x2500');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\x00DF');
  EXPECT_EQ(Cp437ToUnicode(0xE6), U'\x00B5');
  EXPECT_EQ(Cp437ToUnicode(0xF9), U'\x2219');
  EXPECT_EQ(Cp437ToUnicode(0xFA), U'\x00B7');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\x00A0');
}

TEST(Cp437Test, EveryCodeShowsItsOwnCharacterExceptTheBlank) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    // insert() reports false in .second when the character was already there, which names the
    // second code of a clashing pair. Code 0 is kept out of the loop because it shares its
    // character with 0x20.
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<std::uint8_t>(code))).second)
        << "code 0x" << std::hex << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0), Cp437ToUnicode(0x20));
}

TEST(Cp437Test, RoundTripsEveryCode) {
  // Code 0 shows as a blank, and a blank reads back as the space.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const std::optional<std::uint8_t> back = UnicodeToCp437(Cp437ToUnicode(c));
    // The optional must hold a value before the next line dereferences it, hence the assertion
    // that ends the test.
    ASSERT_TRUE(back.has_value()) << "code 0x" << std::hex << code;
    EXPECT_EQ(*back, code == 0 ? 0x20 : code) << "code 0x" << std::hex << code;
  }
}

// Several characters may lead to one code: U+0001 and U+263A both give 0x01, and U+007F and U+2302
// both give 0x7F. Going from Unicode to a code and back therefore need not return the character it
// began with.
TEST(Cp437Test, ControlCharactersAreTheirOwnCodes) {
  for (char32_t ch = 0; ch < 0x20; ++ch) {
    EXPECT_EQ(UnicodeToCp437(ch), std::optional<std::uint8_t>(static_cast<std::uint8_t>(ch)));
  }
  EXPECT_EQ(UnicodeToCp437(U'\x7F'), std::optional<std::uint8_t>(0x7F));
  EXPECT_EQ(UnicodeToCp437(U'\x2302'), std::optional<std::uint8_t>(0x7F));
  EXPECT_EQ(UnicodeToCp437(U'\x263A'), std::optional<std::uint8_t>(0x01));
  EXPECT_EQ(UnicodeToCp437(U'\x00A0'), std::optional<std::uint8_t>(0xFF));
  EXPECT_EQ(UnicodeToCp437(U' '), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437Test, AcceptsCommonEquivalents) {
  const std::pair<char32_t, int> cases[] = {
      {U'\x00DF', 0xE1},  // ß
      {U'\x03B2', 0xE1},  // β
      {U'\x03A9', 0xEA},  // Ω Greek
      {U'\x2126', 0xEA},  // Ω ohm sign
      {U'\x00B5', 0xE6},  // µ micro sign
      {U'\x03BC', 0xE6},  // μ Greek mu
      {U'\x03A3', 0xE4},  // Σ
      {U'\x2211', 0xE4},  // ∑
      {U'\x03B5', 0xEE},  // ε
      {U'\x2208', 0xEE},  // ∈
  };
  // Each code appears twice, though Cp437ToUnicode can return only one of the two characters: 0xE1
  // shows as U+00DF, so U+03B2 is accepted on the way in but never comes back.
  for (const auto& [ch, code] : cases) {
    EXPECT_EQ(UnicodeToCp437(ch), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)))
        << "U+" << std::hex << static_cast<unsigned>(ch);
  }
}

// U+0080 shows that numbers above ASCII are not simply passed through, since code 0x80 stands for
// U+00C7. The list also takes in a surrogate and 0x110000, the first value past the end of
// Unicode.
TEST(Cp437Test, RejectsCharactersThePcCannotShow) {
  for (char32_t ch :
       {U'\x0080', U'\x00C0', U'\x00F8', U'\x0416', U'\x4E2D', U'\xFFFD', U'\x1F600', U'\xD800', U'\x110000'}) {
    EXPECT_EQ(UnicodeToCp437(ch), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(ch);
  }
}

TEST(Utf8Test, EncodesOneByteCharacters) {
  EXPECT_EQ(Utf8(U'A'), "A");
  // The length is given explicitly because a plain literal holding a zero byte would be read as an
  // empty string.
  EXPECT_EQ(Utf8(U'\0'), std::string(1, '\0'));
  EXPECT_EQ(Utf8(U'\x7F'), "\x7F");
}

// U+0080 and U+07FF are the first and last characters that take two bytes, so an encoder that
// switches length one value too early or too late fails here or in a neighbouring test.
TEST(Utf8Test, EncodesTwoByteCharacters) {
  EXPECT_EQ(Utf8(U'\x0080'), "\xC2\x80");
  EXPECT_EQ(Utf8(U'\x00E9'), "\xC3\xA9");  // é
  EXPECT_EQ(Utf8(U'\x07FF'), "\xDF\xBF");
}

TEST(Utf8Test, EncodesThreeByteCharacters) {
  EXPECT_EQ(Utf8(U'\x0800'), "\xE0\xA0\x80");
  EXPECT_EQ(Utf8(U'\x2500'), "\xE2\x94\x80");  // ─
  EXPECT_EQ(Utf8(U'\x263A'), "\xE2\x98\xBA");  // ☺
  EXPECT_EQ(Utf8(U'\xFFFF'), "\xEF\xBF\xBF");
}

TEST(Utf8Test, EncodesFourByteCharacters) {
  EXPECT_EQ(Utf8(U'\x10000'), "\xF0\x90\x80\x80");
  EXPECT_EQ(Utf8(U'\x1F600'), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8(U'\x10FFFF'), "\xF4\x8F\xBF\xBF");
}

// The bytes EF BF BD are U+FFFD, the replacement character. The inputs are both ends of the
// surrogate range and the first value above U+10FFFF.
TEST(Utf8Test, ReplacesValuesWithNoEncoding) {
  EXPECT_EQ(Utf8(U'\xD800'), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8(U'\xDFFF'), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8(U'\x110000'), "\xEF\xBF\xBD");
}

TEST(Utf8Test, AppendsWithoutClearing) {
  std::string out = "x";
  AppendUtf8(out, U'\x00E9');
  AppendUtf8(out, U'y');
  // The hex escape ends before y because y is not a hex digit; a letter from a to f there would be
  // taken into the escape.
  EXPECT_EQ(out, "x\xC3\xA9y");
}

TEST(Utf8Test, EncodesThePcCharactersAsWrittenInUtf8) {
  // The box corners and shades as a UTF-8 text editor writes them.
  std::string out;
  for (int code : {0xC9, 0xCD, 0xBB, 0xB0, 0xB1, 0xB2, 0x01}) {
    // Runs both halves of the output path together: the code becomes a character, and its UTF-8
    // bytes are added to what is already in out.
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
  EXPECT_EQ(out, "╔═╗░▒▓☺");
}

}  // namespace
}  // namespace wordloom::platform
