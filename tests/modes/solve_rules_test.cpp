#include "modes/solve_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wordloom::modes {
namespace {

using Cells = std::map<int, std::string>;  // cell index -> text; cells not named hold " "

// A board as the title leaves it (every cell " ") with a full pool, then `cipher` and
// `answers` written over it.
board::Board MakeBoard(const Cells& cipher, const Cells& answers) {
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    board.Cipher(i) = " ";
    board.Answer(i) = " ";
  }
  board.FillPool();
  for (const auto& [index, text] : cipher) board.Cipher(index) = text;
  for (const auto& [index, text] : answers) board.Answer(index) = text;
  return board;
}

// The pool as 26 entries; `used` names the letters that hold " ".
std::vector<std::string> PoolWithout(std::string_view used) {
  std::vector<std::string> pool;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    pool.push_back(used.find(letter) == std::string_view::npos ? std::string(1, letter) : " ");
  }
  return pool;
}

void SetPool(board::Board& board, const std::vector<std::string>& pool) {
  for (int k = 1; k <= board::kPoolSize; ++k) board.Pool(k) = pool[static_cast<std::size_t>(k - 1)];
}

std::vector<std::string> PoolOf(const board::Board& board) {
  std::vector<std::string> pool;
  for (int k = 1; k <= board::kPoolSize; ++k) pool.push_back(board.Pool(k));
  return pool;
}

void PutCursorOn(board::Board& board, int index) {
  board.ResetCursor();
  while (board.cursor.index != index) board.CursorRight();
}

// Test names from the table rows.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

// ---- Blank cells ----

TEST(BlankCellTest, OnlyOneSpaceOrNothingIsBlank) {
  EXPECT_TRUE(IsEmptyOrOneSpace(""));
  EXPECT_TRUE(IsEmptyOrOneSpace(" "));
  EXPECT_FALSE(IsEmptyOrOneSpace("  "));
  EXPECT_FALSE(IsEmptyOrOneSpace("x"));
  EXPECT_FALSE(IsEmptyOrOneSpace(std::string(1, '\0')));
  EXPECT_FALSE(IsEmptyOrOneSpace("\xff"));
}

// ---- Duplicate check ----

struct DuplicateCase {
  const char* name;
  Cells answers;
  std::string guess;
  int expected_cell;  // 0: not a duplicate
};

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTest, FindsTheFirstAnswerCellHoldingExactlyTheGuess) {
  const auto& c = GetParam();
  const auto board = MakeBoard({}, c.answers);
  EXPECT_EQ(FindDuplicate(board, c.guess), c.expected_cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateTest,
    ::testing::Values(DuplicateCase{"LetterOnTheBoard", {{50, "e"}}, "e", 50},
                      DuplicateCase{"FirstOfSeveral", {{90, "e"}, {7, "e"}, {120, "e"}}, "e", 7},
                      DuplicateCase{"LastCellCounts", {{120, "k"}}, "k", 120},
                      DuplicateCase{"FirstCellCounts", {{1, "k"}}, "k", 1},
                      DuplicateCase{"SpaceIsNeverADuplicate", {}, " ", 0},
                      DuplicateCase{"CapitalIsNotItsLowerCaseTwin", {{3, "e"}}, "E", 0},
                      DuplicateCase{"LowerCaseIsNotItsCapitalTwin", {{3, "E"}}, "e", 0},
                      DuplicateCase{"LongerTextIsNotTheLetter", {{3, "ee"}, {4, "e "}}, "e", 0},
                      DuplicateCase{"EmptyCellsAreNotASpace", {{3, ""}}, "x", 0},
                      DuplicateCase{"HighByteMatchesExactly", {{12, "\x81"}, {13, "\x82"}}, "\x82", 13},
                      DuplicateCase{"ControlCharacter", {{40, "\x01"}}, "\x01", 40},
                      DuplicateCase{"DigitGuess", {{60, "7"}}, "7", 60}),
    CaseName<DuplicateCase>);

// ---- Returning a replaced guess to the pool ----

struct ReturnCase {
  const char* name;
  std::string previous_guess;
  int expected_entry;  // 0: nothing is stored
};

class ReturnToPoolTest : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnToPoolTest, StoresIntoTheEntryBeforeTheFirstAlphabetCharacterOrderingAfter) {
  const auto& c = GetParam();
  board::Board board = MakeBoard({}, {});
  // Every letter in use, so that the one entry written is plain to see.
  SetPool(board, PoolWithout("abcdefghijklmnopqrstuvwxyz"));
  ReturnToPool(board, c.previous_guess);
  auto expected = PoolWithout("abcdefghijklmnopqrstuvwxyz");
  if (c.expected_entry != 0) expected[static_cast<std::size_t>(c.expected_entry - 1)] = c.previous_guess;
  EXPECT_EQ(PoolOf(board), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnToPoolTest,
                         ::testing::Values(
                             // One lower-case letter goes back into its own entry.
                             ReturnCase{"LetterA", "a", 1}, ReturnCase{"LetterM", "m", 13},
                             ReturnCase{"LetterZ", "z", 26},
                             // Texts ordering before "a" go nowhere.
                             ReturnCase{"Empty", "", 0}, ReturnCase{"Space", " ", 0}, ReturnCase{"Digit", "7", 0},
                             ReturnCase{"Capital", "E", 0}, ReturnCase{"CapitalZ", "Z", 0},
                             ReturnCase{"Backquote", "`", 0},  // the character just before "a"
                             ReturnCase{"ControlCharacter", "\x01", 0},
                             // "{" and what orders after it go nowhere either.
                             ReturnCase{"Brace", "{", 0}, ReturnCase{"Bar", "|", 0}, ReturnCase{"Tilde", "~", 0},
                             ReturnCase{"BraceThenLetter", "{a", 0},
                             // Bytes from 128 up order after every letter and "{" as unsigned codes.
                             ReturnCase{"Byte128", "\x80", 0}, ReturnCase{"Byte255", "\xff", 0},
                             // A longer text from a loaded file: the entry of the last letter before it.
                             ReturnCase{"AB", "ab", 1}, ReturnCase{"AZ", "az", 1}, ReturnCase{"BA", "ba", 2},
                             ReturnCase{"MSpace", "m ", 13}, ReturnCase{"Z9", "z9", 26},
                             ReturnCase{"ZZ", "zz", 26}, ReturnCase{"LetterThenHighByte", "q\xe9", 17}),
                         CaseName<ReturnCase>);

TEST(PoolReturnTest, OverwritesWhateverTheEntryHeld) {
  board::Board board = MakeBoard({}, {});  // full pool: entry 1 holds "a"
  ReturnToPool(board, "ab");
  EXPECT_EQ(board.Pool(1), "ab");
  EXPECT_EQ(board.Pool(2), "b");
}

// ---- Applying an accepted guess ----

struct GuessCase {
  const char* name;
  Cells cipher;
  Cells answers;
  std::string used;  // pool letters in use before the guess
  int cursor;
  std::string guess;
  Cells expected_answers;  // the answer cells that change
  std::string expected_used;
};

class ApplyGuessTest : public ::testing::TestWithParam<GuessCase> {};

TEST_P(ApplyGuessTest, FillsEveryCellOfTheCodedTextAndKeepsThePoolInStep) {
  const auto& c = GetParam();
  board::Board board = MakeBoard(c.cipher, c.answers);
  SetPool(board, PoolWithout(c.used));
  PutCursorOn(board, c.cursor);

  ApplyGuess(board, c.guess);

  const board::Board untouched = MakeBoard(c.cipher, c.answers);
  for (int i = 1; i <= kBoardCells; ++i) {
    const auto it = c.expected_answers.find(i);
    const std::string expected = it != c.expected_answers.end() ? it->second : untouched.Answer(i);
    EXPECT_EQ(board.Answer(i), expected) << "answer cell " << i;
    EXPECT_EQ(board.Cipher(i), untouched.Cipher(i)) << "cipher cell " << i;
  }
  EXPECT_EQ(PoolOf(board), PoolWithout(c.expected_used));
  EXPECT_EQ(board.cursor.index, c.cursor);
}

// Cipher "xqx" in cells 1 to 3 and one more "x" at cell 45 (a later board row).
const Cells kXqx = {{1, "x"}, {2, "q"}, {3, "x"}, {45, "x"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyGuessTest,
    ::testing::Values(
        GuessCase{"FirstGuessOverTitleBlanks", kXqx, {}, "", 1, "t", {{1, "t"}, {3, "t"}, {45, "t"}}, "t"},
        GuessCase{"PreviousLetterGoesBack",
                  kXqx,
                  {{1, "e"}, {3, "e"}, {45, "e"}, {2, "a"}},
                  "ae",
                  3,
                  "t",
                  {{1, "t"}, {3, "t"}, {45, "t"}},
                  "at"},
        GuessCase{"PreviousEmptyAfterDelete",
                  kXqx,
                  {{1, ""}, {2, ""}, {3, ""}, {45, ""}},
                  "",
                  45,
                  "t",
                  {{1, "t"}, {3, "t"}, {45, "t"}},
                  "t"},
        GuessCase{"PreviousCapitalReturnsNothing",
                  kXqx,
                  {{1, "E"}, {3, "E"}, {45, "E"}},
                  "e",
                  1,
                  "t",
                  {{1, "t"}, {3, "t"}, {45, "t"}},
                  "et"},
        GuessCase{"PreviousDigitReturnsNothing",
                  kXqx,
                  {{1, "7"}, {3, "7"}, {45, "7"}},
                  "",
                  1,
                  "t",
                  {{1, "t"}, {3, "t"}, {45, "t"}},
                  "t"},
        GuessCase{
            "CapitalGuessBesideItsLowerCaseTwin", kXqx, {{2, "e"}}, "e", 1, "E", {{1, "E"}, {3, "E"}, {45, "E"}}, "e"},
        GuessCase{"SpaceErasesAndReturnsTheLetter",
                  kXqx,
                  {{1, "e"}, {3, "e"}, {45, "e"}},
                  "e",
                  3,
                  " ",
                  {{1, " "}, {3, " "}, {45, " "}},
                  ""},
        GuessCase{"NonLetterGuessLeavesThePool", kXqx, {}, "k", 1, "%", {{1, "%"}, {3, "%"}, {45, "%"}}, "k"},
        // Only the guess under the cursor goes back; the other two stay in use.
        GuessCase{"SameCodedTextDifferentGuesses",
                  kXqx,
                  {{1, "a"}, {3, "b"}, {45, "c"}},
                  "abc",
                  3,
                  "t",
                  {{1, "t"}, {3, "t"}, {45, "t"}},
                  "act"},
        // The board draws "x" and "X" alike: one coded letter.
        GuessCase{"CodedLettersFoldToCapitals",
                  {{1, "X"}, {2, "x"}, {3, "X"}, {4, "x"}, {5, "\x82"}, {6, "\x90"}},
                  {},
                  "",
                  2,
                  "n",
                  {{1, "n"}, {2, "n"}, {3, "n"}, {4, "n"}},
                  "n"},
        GuessCase{"DigitIsACodedLetter",
                  {{1, "7"}, {2, "a"}, {3, "7"}, {120, "7"}},
                  {},
                  "",
                  3,
                  "s",
                  {{1, "s"}, {3, "s"}, {120, "s"}},
                  "s"},
        // Coded texts compare whole: "ab" is neither "a" nor "abc".
        GuessCase{"WholeTextComparisonOfCodedCells",
                  {{1, "ab"}, {2, "a"}, {3, "ab"}, {4, "abc"}},
                  {},
                  "",
                  1,
                  "w",
                  {{1, "w"}, {3, "w"}},
                  "w"}),
    CaseName<GuessCase>);

TEST(GuessOverLoadedBoardTest, LongerPreviousGuessFromALoadedBoardGoesIntoTheLettersEntry) {
  board::Board board = MakeBoard({{5, "x"}, {6, "x"}}, {{5, "z9"}, {6, "z9"}});
  SetPool(board, PoolWithout("ez"));
  PutCursorOn(board, 6);
  ApplyGuess(board, "e");
  EXPECT_EQ(board.Answer(5), "e");
  EXPECT_EQ(board.Answer(6), "e");
  auto expected = PoolWithout("e");
  expected[25] = "z9";  // entry 26 takes the whole text
  EXPECT_EQ(PoolOf(board), expected);
}

TEST(GuessValueTest, GuessTakenFromThePoolItselfIsNotChangedByTheRemoval) {
  // The guess is a value: passing a pool entry must not blank the guess as the entry is
  // blanked.
  board::Board board = MakeBoard({{1, "x"}}, {});
  PutCursorOn(board, 1);
  ApplyGuess(board, board.Pool(3));
  EXPECT_EQ(board.Answer(1), "c");
  EXPECT_EQ(board.Pool(3), " ");
}

}  // namespace
}  // namespace wordloom::modes
