/*
 * Checks how guesses are scored against a known key and which letter is given as the next hint.
 * TheCat supplies the key and Letters builds the state of the board; both go to CheckGuesses or
 * NextTrueHint. The board's coded text is fixed, with five different letters of which Q occurs
 * twice, and the expected scores and the order of hints rest on that.
 */
#include "puzzles/true_answers.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace wordloom::puzzles {
namespace {

// The true key of "QEB ZXQ" = "the cat": Q=t E=h B=e Z=c X=a; Q occurs twice.
TrueKey TheCat() {
  const auto key = KeyOfTexts("QEB ZXQ", "the cat");
  EXPECT_TRUE(key);
  return key.value_or(TrueKey{});
}

// Guesses are pairs of coded and plain letter; unclear lists coded letters whose cells hold
// differing guesses. The counts come from the coded text, so Q has 2 and the other four have 1.
GuessedLetters Letters(std::initializer_list<std::pair<char, char>> guesses, std::vector<char> unclear = {}) {
  GuessedLetters letters;
  for (const char c : std::string("QEBZXQ")) ++letters.counts[static_cast<std::size_t>(c - 'A')];
  for (const auto& [coded, plain] : guesses) letters.guesses[static_cast<std::size_t>(coded - 'A')] = plain;
  letters.unclear = std::move(unclear);
  return letters;
}

TEST(CheckGuesses, CountsCodedLettersNotCells) {
  // Q is right and stands in two cells; it counts once.
  const TrueCheck check = CheckGuesses(TheCat(), Letters({{'Q', 't'}, {'E', 'a'}}));
  EXPECT_EQ(check.right, 1);
  EXPECT_EQ(check.letters, 5);
  EXPECT_FALSE(check.Solved());
}

TEST(CheckGuesses, SolvedOnlyWhenEveryCodedLetterIsRight) {
  EXPECT_TRUE(
      CheckGuesses(TheCat(), Letters({{'Q', 't'}, {'E', 'h'}, {'B', 'e'}, {'Z', 'c'}, {'X', 'a'}})).Solved());
  EXPECT_FALSE(CheckGuesses(TheCat(), Letters({{'Q', 't'}, {'E', 'h'}, {'B', 'e'}, {'Z', 'c'}})).Solved());
  // The four guesses are right, but X is unclear and does not count as right, so the puzzle is not
  // solved.
  EXPECT_FALSE(CheckGuesses(TheCat(), Letters({{'Q', 't'}, {'E', 'h'}, {'B', 'e'}, {'Z', 'c'}}, {'X'})).Solved());
  EXPECT_FALSE(CheckGuesses(TheCat(), Letters({})).Solved());
}

struct HintCase {
  const char* what;
  GuessedLetters letters;
  TrueHint hint;
};

class TrueHints : public ::testing::TestWithParam<HintCase> {};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.what; }

TEST_P(TrueHints, GiveTheTrueLetter) {
  const auto hint = NextTrueHint(TheCat(), GetParam().letters);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->coded, GetParam().hint.coded);
  EXPECT_EQ(hint->plain, GetParam().hint.plain);
  EXPECT_EQ(hint->replaced_guess, GetParam().hint.replaced_guess);
  EXPECT_EQ(hint->replaces_unclear, GetParam().hint.replaces_unclear);
}

// Wrong guesses come first, then unclear letters, then missing ones. Among missing letters the
// more frequent goes first, and equals go by the alphabet: after Q, the letters B, E, X and Z each
// occur once, so B is next. A replaced guess of 0 means there was none.
INSTANTIATE_TEST_SUITE_P(
    TrueHints, TrueHints,
    ::testing::Values(
        HintCase{"no guesses: the most frequent coded letter", Letters({}), {'Q', 't', 0, false}},
        HintCase{"then A before B between equals", Letters({{'Q', 't'}}), {'B', 'e', 0, false}},
        HintCase{"a wrong guess comes first, even of a rarer letter", Letters({{'Z', 'o'}}), {'Z', 'c', 'o', false}},
        HintCase{"differing guesses after wrong ones, before missing ones",
                 Letters({{'Q', 't'}}, {'X'}),
                 {'X', 'a', 0, true}},
        HintCase{"a wrong guess before differing guesses", Letters({{'E', 'x'}}, {'Q'}), {'E', 'h', 'x', false}}),
    testing::PrintedName());

TEST(NextTrueHint, NothingWhenEveryLetterIsRight) {
  EXPECT_FALSE(NextTrueHint(TheCat(), Letters({{'Q', 't'}, {'E', 'h'}, {'B', 'e'}, {'Z', 'c'}, {'X', 'a'}})));
}

}  // namespace
}  // namespace wordloom::puzzles
