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
      {"FRRG", "ABBC"}, {"xqqx", "ABBA"}, {"XqQx", "ABBA"}, {"Q", "A"},
      {"X'Q", "A'B"},   {"AB-BA", "AB-BA"}, {"ZYXWVUTSRQPONMLKJIHGFEDCBA", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Pattern(c.coded), c.pattern) << c.coded;
}

TEST(IsSpacesOnly, IsTheSolversGapBetweenWords) {
  const struct {
    std::string_view cell;
    bool gap;
  } cases[] = {
      {"", true}, {" ", true}, {"  ", true}, {"   ", true},
      {"A", false}, {" A", false}, {"-", false}, {std::string_view("\0", 1), false}, {"\t", false},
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

TEST(ReadBoard, SplitsWordsAtSeparatorsAndKeepsInnerApostrophesAndHyphens) {
  const struct {
    std::string_view cipher;
    std::vector<std::string> words;
  } cases[] = {
      {"AB CD", {"AB", "CD"}},
      {"AB'C D-EF", {"AB'C", "D-EF"}},
      {"'AB' -CD- A''B", {"AB", "CD", "A", "B"}},  // only between two letters
      {"AB,CD.EF7GH", {"AB", "CD", "EF", "GH"}},
      {"ab cD", {"AB", "CD"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WordTexts(ReadBoard(CellsFromText(c.cipher))), c.words) << c.cipher;
}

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

TEST(ReadBoard, ALongCellSeparatesWords) {
  BoardCells cells = CellsFromText("AB CD");
  cells.cipher[2] = "xy";
  const BoardReading reading = ReadBoard(cells);
  EXPECT_EQ(WordTexts(reading), (std::vector<std::string>{"AB", "CD"}));
  EXPECT_TRUE(reading.words[1].after_break);
}

TEST(ReadBoard, MarksWordsAfterPunctuationButNotAfterBlanks) {
  const BoardReading reading = ReadBoard(CellsFromText("AB CD, EF  GH"));
  ASSERT_EQ(reading.words.size(), 4u);
  EXPECT_FALSE(reading.words[1].after_break);
  EXPECT_TRUE(reading.words[2].after_break);
  EXPECT_FALSE(reading.words[3].after_break);
}

TEST(ReadBoard, MarksWordsThatAFullStopFollowsAtOnce) {
  // "n." and "A.M." are abbreviations; a word before " ." or ".," is not marked by the
  // second mark, nor one before a comma.
  const BoardReading reading = ReadBoard(CellsFromText("Q. XY, A.M. ZW ."));
  ASSERT_EQ(reading.words.size(), 5u);
  EXPECT_TRUE(reading.words[0].before_full_stop);
  EXPECT_FALSE(reading.words[1].before_full_stop);
  EXPECT_TRUE(reading.words[2].before_full_stop);
  EXPECT_TRUE(reading.words[3].before_full_stop);
  EXPECT_FALSE(reading.words[4].before_full_stop);
}

TEST(ReadBoard, TheWordsAfterTheLastDoubleHyphenAreTheAttribution) {
  const struct {
    std::string_view cipher;
    std::vector<bool> in_attribution;
  } cases[] = {
      {"AB -- CD EF", {false, true, true}},
      {"AB -- CD, EF -- GH", {false, false, false, true}},  // only the last one counts
      {"AB--CD", {false, true}},
      {"AB-CD EF", {false, false}},           // a hyphen inside a word
      {"AB - CD", {false, false}},            // a lone hyphen
      {"AB -- C D E F G H I", {false, false, false, false, false, false, false, false}},  // too long
  };
  for (const auto& c : cases) {
    const BoardReading reading = ReadBoard(CellsFromText(c.cipher));
    std::vector<bool> marks;
    for (const CodedWord& word : reading.words) marks.push_back(word.in_attribution);
    EXPECT_EQ(marks, c.in_attribution) << c.cipher;
  }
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
      "ete d d  yyaa uu",
      "                ",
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
