#include "solver/board_reading.h"

#include <gtest/gtest.h>

#include "solver/board_cells.h"

namespace wordloom::solver {
namespace {

using testing::CellsFromText;

std::vector<std::string> WordTexts(const BoardReading& reading) {
  std::vector<std::string> texts;
  for (const CodedWord& word : reading.words) texts.push_back(word.text);
  return texts;
}

TEST(Pattern, NamesLettersInOrderOfFirstAppearance) {
  const struct {
    std::string_view coded, pattern;
  } cases[] = {
      {"FRRG", "ABBC"},
      {"xqqx", "ABBA"},
      {"XqQx", "ABBA"},
      {"Q", "A"},
      {"X'Q", "A'B"},
      {"AB-BA", "AB-BA"},
      {"ZYXWVUTSRQPONMLKJIHGFEDCBA", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Pattern(c.coded), c.pattern) << c.coded;
}

TEST(IsSpacesOnly, IsTheSolversGapBetweenWords) {
  const struct {
    std::string_view cell;
    bool gap;
  } cases[] = {
      {"", true},    {" ", true},   {"  ", true}, {"   ", true},
      {"A", false},  {" A", false}, {"-", false}, {std::string_view("\0", 1), false},
      {"\t", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSpacesOnly(c.cell), c.gap) << '[' << c.cell << ']';
  // A two-space cell parts two words, as one space does.
  BoardCells cells;
  for (auto& cell : cells.cipher) cell = " ";
  cells.cipher[0] = "A";
  cells.cipher[1] = "  ";
  cells.cipher[2] = "B";
  EXPECT_EQ(WordTexts(ReadBoard(cells)), (std::vector<std::string>{"A", "B"}));
}

TEST(ReadBoard, CountsEachCodedLetterInEitherCase) {
  const BoardReading reading = ReadBoard(CellsFromText("XqQx, ab 7 Q"));
  std::array<int, 26> expected{};
  expected['X' - 'A'] = 2;
  expected['Q' - 'A'] = 3;
  expected['A' - 'A'] = 1;
  expected['B' - 'A'] = 1;
  EXPECT_EQ(reading.counts, expected);
}

// The words a coded text splits into, and the marks the reading puts on each: one
// character a word, '+' marked, '-' not, '?' not asked.
struct WordsRead {
  const char* name;
  std::string_view cipher;
  std::vector<std::string> words;
  std::string_view after_break = "", before_full_stop = "", in_attribution = "";
  int long_cell = -1;  // a cell that holds two characters in place of its one
};

class ReadsWords : public ::testing::TestWithParam<WordsRead> {};

// The marks of `reading`'s words as `expected` asks for them.
std::string Marks(const BoardReading& reading, bool CodedWord::*mark, std::string_view expected) {
  std::string marks;
  for (std::size_t i = 0; i < reading.words.size(); ++i) {
    marks += i < expected.size() && expected[i] == '?' ? '?' : reading.words[i].*mark ? '+' : '-';
  }
  return expected.empty() ? "" : marks;
}

TEST_P(ReadsWords, AndMarksThem) {
  const WordsRead& c = GetParam();
  BoardCells cells = CellsFromText(c.cipher);
  if (c.long_cell >= 0) cells.cipher[static_cast<std::size_t>(c.long_cell)] = "xy";
  const BoardReading reading = ReadBoard(cells);
  EXPECT_EQ(WordTexts(reading), c.words);
  EXPECT_EQ(Marks(reading, &CodedWord::after_break, c.after_break), c.after_break);
  EXPECT_EQ(Marks(reading, &CodedWord::before_full_stop, c.before_full_stop), c.before_full_stop);
  EXPECT_EQ(Marks(reading, &CodedWord::in_attribution, c.in_attribution), c.in_attribution);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsWords,
    ::testing::Values(
        WordsRead{"split_at_a_blank", "AB CD", {"AB", "CD"}},
        WordsRead{"inner_apostrophe_and_hyphen_kept", "AB'C D-EF", {"AB'C", "D-EF"}},
        WordsRead{"apostrophe_and_hyphen_only_between_two_letters", "'AB' -CD- A''B", {"AB", "CD", "A", "B"}},
        WordsRead{"split_at_punctuation_and_digits", "AB,CD.EF7GH", {"AB", "CD", "EF", "GH"}},
        WordsRead{"letters_folded_to_capitals", "ab cD", {"AB", "CD"}},
        WordsRead{.name = "a_long_cell_separates_and_breaks",
                  .cipher = "AB CD",
                  .words = {"AB", "CD"},
                  .after_break = "?+",
                  .long_cell = 2},
        WordsRead{.name = "a_break_after_punctuation_not_after_blanks",
                  .cipher = "AB CD, EF  GH",
                  .words = {"AB", "CD", "EF", "GH"},
                  .after_break = "?-+-"},
        // "n." and "A.M." are abbreviations; a word before " ." or ".," is not marked by
        // the second mark, nor one before a comma.
        WordsRead{.name = "a_full_stop_right_after",
                  .cipher = "Q. XY, A.M. ZW .",
                  .words = {"Q", "XY", "A", "M", "ZW"},
                  .before_full_stop = "+-++-"},
        WordsRead{.name = "attribution_after_a_double_hyphen",
                  .cipher = "AB -- CD EF",
                  .words = {"AB", "CD", "EF"},
                  .in_attribution = "-++"},
        WordsRead{.name = "attribution_after_the_last_double_hyphen_only",
                  .cipher = "AB -- CD, EF -- GH",
                  .words = {"AB", "CD", "EF", "GH"},
                  .in_attribution = "---+"},
        WordsRead{.name = "attribution_after_a_double_hyphen_without_blanks",
                  .cipher = "AB--CD",
                  .words = {"AB", "CD"},
                  .in_attribution = "-+"},
        WordsRead{.name = "no_attribution_after_a_hyphen_inside_a_word",
                  .cipher = "AB-CD EF",
                  .words = {"AB-CD", "EF"},
                  .in_attribution = "--"},
        WordsRead{.name = "no_attribution_after_a_lone_hyphen",
                  .cipher = "AB - CD",
                  .words = {"AB", "CD"},
                  .in_attribution = "--"},
        WordsRead{.name = "no_attribution_of_more_than_six_words",
                  .cipher = "AB -- C D E F G H I",
                  .words = {"AB", "C", "D", "E", "F", "G", "H", "I"},
                  .in_attribution = "--------"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadBoard, AWordRunsOnIntoTheNextBoardRow) {
  // Cells 18 to 22 (0-based) straddle the end of the first row.
  const std::string cipher = std::string(18, ' ') + "QRST U";
  const BoardReading reading = ReadBoard(CellsFromText(cipher));
  ASSERT_EQ(WordTexts(reading), (std::vector<std::string>{"QRST", "U"}));
  EXPECT_EQ(reading.words[0].cells, (std::vector<int>{18, 19, 20, 21}));
  EXPECT_EQ(reading.WordAt(19), 0);
  EXPECT_EQ(reading.WordAt(20), 0);
  EXPECT_EQ(reading.WordAt(22), -1);
  EXPECT_EQ(reading.WordAt(23), 1);
  EXPECT_EQ(reading.WordAt(120), -1);
}

TEST(ReadBoard, AGuessIsTheOneLetterAllGuessedCellsHold) {
  //                                         cipher           answer
  const BoardReading reading = ReadBoard(CellsFromText("QXQ RRR SS TT UU", "e e dDd  y ab 7?"));
  EXPECT_EQ(reading.guesses['Q' - 'A'], 'e');  // a blank answer cell does not count
  EXPECT_EQ(reading.guesses['X' - 'A'], 0);
  EXPECT_EQ(reading.guesses['R' - 'A'], 'd');  // case folded
  EXPECT_EQ(reading.guesses['S' - 'A'], 'y');
  EXPECT_EQ(reading.guesses['T' - 'A'], 0);  // differing guesses
  EXPECT_EQ(reading.guesses['U' - 'A'], 0);  // not letters
  EXPECT_EQ(reading.unclear, (std::vector<char>{'T', 'U'}));
}

// After a change of answer cells alone the guesses are read again in place: guesses
// made, taken back, made to differ and made to agree again, as a solver goes.
TEST(ReadGuesses, GivesWhatReadingTheWholeBoardGives) {
  const std::string_view cipher = "QXQ RRR SS TT UU";
  const std::string_view answers[] = {
      "                ",  // none yet
      "e e dDd  y ab 7?",  // clear, case folded, differing, not letters
      "e   ddd  y aa   ",  // the differing ones agree, the others taken back
      "ete d d  yyaa uu", "                ",
  };
  BoardReading reading = ReadBoard(CellsFromText(cipher));
  for (const std::string_view answer : answers) {
    const BoardCells cells = CellsFromText(cipher, answer);
    ReadGuesses(cells, reading);
    const BoardReading whole = ReadBoard(cells);
    EXPECT_EQ(reading.guesses, whole.guesses) << answer;
    EXPECT_EQ(reading.unclear, whole.unclear) << answer;
    EXPECT_EQ(WordTexts(reading), WordTexts(whole)) << answer;
  }
}

TEST(ReadBoard, AnEmptyBoardHasNoWords) {
  const BoardReading reading = ReadBoard(BoardCells{});
  EXPECT_TRUE(reading.words.empty());
  EXPECT_EQ(reading.counts, (std::array<int, 26>{}));
  EXPECT_EQ(reading.WordAt(0), -1);
}

}  // namespace
}  // namespace wordloom::solver
