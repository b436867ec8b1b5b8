/*
 * Checks how text is laid out word by word on a board of six rows of 20 cells, and how the cells
 * are read back. Each fitting text goes through LayOut in two tests: one compares the cells row by
 * row, the other expects TextOfCells to return the words with single blanks between them. Texts
 * that cannot be laid out must give no cells and an exact message in the error string. The
 * remaining tests cover the conversion between UTF-8 and code page 437, and cells filled by hand.
 */
#include "puzzles/board_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace wordloom::puzzles {
namespace {

// The cells as six rows of 20 characters, each cell one character.
std::vector<std::string> Rows(const TextCells& cells) {
  std::vector<std::string> rows;
  for (int row = 0; row < 6; ++row) {
    std::string text;
    // Cells are stored row after row, so row 2, column 3 is cell 43. A cell is itself a string: an
    // empty one would make its row shorter than 20 and the comparison would fail.
    for (int column = 0; column < 20; ++column) text += cells[static_cast<std::size_t>(row * 20 + column)];
    rows.push_back(text);
  }
  return rows;
}

const std::string kBlankRow(20, ' ');
// The start may have at most 20 characters, because the subtraction is unsigned and would wrap to
// a huge count.
std::string Row(const std::string& start) { return start + std::string(20 - start.size(), ' '); }

struct FittingCase {
  const char* what;
  std::string text;
  std::vector<std::string> rows;  // all six, 20 characters each
};

void PrintTo(const FittingCase& c, std::ostream* os) { *os << c.what; }

class FittingLayout : public ::testing::TestWithParam<FittingCase> {};

TEST_P(FittingLayout, FillsTheCellsWordByWord) {
  std::string error;
  const auto cells = LayOut(GetParam().text, error);
  // An ASSERT, since the next line dereferences the result and there is nothing in it when LayOut
  // refuses.
  ASSERT_TRUE(cells) << error;
  EXPECT_EQ(Rows(*cells), GetParam().rows);
}

// The expected words are worked out here from the source text, apart from the code under test, so
// a layout that drops or joins words is noticed.
TEST_P(FittingLayout, ReadsBackAsItsWords) {
  std::string error;
  const auto cells = LayOut(GetParam().text, error);
  ASSERT_TRUE(cells) << error;
  std::string words;
  for (const char c : GetParam().text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    // Drops leading blanks and all but the first of a run, whichever blank characters the run
    // mixes.
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  EXPECT_EQ(TextOfCells(*cells), words);
}

const std::string k19 = "ABCDEFGHIJKLMNOPQRS";
const std::string k20 = "ABCDEFGHIJKLMNOPQRST";

// The blank after a word takes the next cell even when that opens a new row. "ABCDEFGHIJ
// KLMNOPQRS" ends in column 20, so the blank goes to column 1 of the next row and TU follows in
// column 2. After a full row it leaves only 19 cells, so a second 20-letter word moves on to the
// third row.
INSTANTIATE_TEST_SUITE_P(
    Layout, FittingLayout,
    ::testing::Values(
        FittingCase{"a word that does not fit in the rest of a row starts the next",
                    "ABCDEFGHIJKLMNOP QRSTU V",
                    {Row("ABCDEFGHIJKLMNOP"), Row("QRSTU V"), kBlankRow, kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"a word ending in column 20: the next row starts with the blank",
                    "ABCDEFGHIJ KLMNOPQRS TU",
                    {"ABCDEFGHIJ KLMNOPQRS", Row(" TU"), kBlankRow, kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"a word ending in column 19: the blank in column 20",
                    "ABCDEFGHI KLMNOPQRS TU",
                    {"ABCDEFGHI KLMNOPQRS ", Row("TU"), kBlankRow, kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"a 20-letter word fills a row of its own",
                    "AB " + k20 + " C",
                    {Row("AB"), k20, Row(" C"), kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"a 20-letter word after a word ending in column 20 leaves a row of the blank alone",
                    k20 + " " + k20,
                    {k20, kBlankRow, k20, kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"exactly 120 cells",
                    k19 + " " + k19 + " " + k19 + " " + k19 + " " + k19 + " " + k20,
                    {k19 + " ", k19 + " ", k19 + " ", k19 + " ", k19 + " ", k20}},
        FittingCase{"punctuation is kept in its word",
                    "IT'S \"NO,\" SHE SAID -- X. (Y-Z!)",
                    {"IT'S \"NO,\" SHE SAID ", Row("-- X. (Y-Z!)"), kBlankRow, kBlankRow, kBlankRow, kBlankRow}},
        FittingCase{"line ends, tabs and runs of blanks separate words like one blank",
                    "  AB\n\tCD  \r\nEF   ",
                    {Row("AB CD EF"), kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}}),
    testing::PrintedName());

struct RefusedCase {
  const char* what;
  std::string text;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedLayout : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLayout, SaysWhy) {
  std::string error;
  // LayOut must both return nothing and leave its reason in the string; the wording is compared
  // exactly.
  EXPECT_FALSE(LayOut(GetParam().text, error));
  EXPECT_EQ(error, GetParam().message);
}

// The counts follow the layout rules. Six words of 19 letters, each with its blank, fill 120
// cells, so the A is the 121st. Seven words of 20 letters need seven rows and six rows between
// them, 13 * 20 = 260. Positions count characters from 1, not bytes: é takes two bytes but is
// character 4, so the sign after the blank is character 6.
INSTANTIATE_TEST_SUITE_P(
    Layout, RefusedLayout,
    ::testing::Values(
        RefusedCase{"one cell too many", k19 + " " + k19 + " " + k19 + " " + k19 + " " + k19 + " " + k19 + " A",
                    "the text needs 121 cells; the board has 120"},
        RefusedCase{"far too long: the count goes on past the board",
                    k20 + " " + k20 + " " + k20 + " " + k20 + " " + k20 + " " + k20 + " " + k20,
                    "the text needs 260 cells; the board has 120"},
        RefusedCase{"a 21-letter word", "A " + k20 + "U B",
                    "the word \"ABCDEFGHIJKLMNOPQRSTU\" has 21 characters; a row holds 20"},
        RefusedCase{"a character beyond code page 437, counted in characters", "caf\xc3\xa9 \xe2\x82\xac",
                    "character 6, \"\xe2\x82\xac\" (U+20AC), is not one the board can hold (code page 437)"},
        RefusedCase{"a control character",
                    "A\x01"
                    "B",
                    "character 2, U+0001, is not one the board can hold (code page 437)"},
        RefusedCase{"malformed UTF-8", "AB \xc3", "the text is not UTF-8 at character 4"},
        RefusedCase{"no words", " \n\t ", "the text has no words"}),
    testing::PrintedName());

TEST(BoardBytes, TakesCodePage437Characters) {
  std::string error;
  // é is 0x82, ü 0x81, ½ 0xAB in code page 437.
  EXPECT_EQ(BoardBytes("\xc3\xa9\xc3\xbc\xc2\xbd", error), std::optional<std::string>("\x82\x81\xab"));
  // The way back: one byte for each character becomes UTF-8 again, two bytes for each of these
  // three.
  EXPECT_EQ(Utf8Text("\x82\x81\xab"), "\xc3\xa9\xc3\xbc\xc2\xbd");
}

TEST(TextOfCells, JoinsWordsAcrossRowsAndEmptyCells) {
  TextCells cells;
  cells.fill(" ");
  cells[18] = "A";
  cells[19] = "B";
  cells[20] = "C";  // a word running on into the next row: the cells are read in order
  // The empty cell follows the blank in cell 21, and together they must still give one blank
  // between C and D.
  cells[22] = "";
  cells[23] = "D";
  // The last cell of the board. The 95 blanks before it shrink to one.
  cells[119] = "E";
  EXPECT_EQ(TextOfCells(cells), "ABC D E");
}

}  // namespace
}  // namespace wordloom::puzzles
