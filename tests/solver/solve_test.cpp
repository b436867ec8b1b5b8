#include "solver/solve.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "solver/board_cells.h"

namespace wordloom::solver {
namespace {

using testing::CellsFromText;

// The coded letter of each plain letter: a shift by 7, so no letter stands for itself.
char Encode(char plain) { return static_cast<char>('A' + (LetterIndex(plain) + 7) % 26); }

std::string EncodeText(std::string_view plain) {
  std::string coded;
  for (char c : plain) coded += LetterIndex(c) >= 0 ? Encode(c) : c;
  return coded;
}

// The plain text as the solution reads the coded text.
std::string Decoded(const Solution& solution, std::string_view coded) {
  std::string plain;
  for (char c : coded) {
    const int letter = LetterIndex(c);
    plain += letter < 0 ? c : solution.key[static_cast<std::size_t>(letter)] ? solution.key[static_cast<std::size_t>(letter)] : '?';
  }
  return plain;
}

// The answer row for `coded` with `plain` guessed for every cell of the coded letter of
// each plain letter in `guessed`.
std::string Answers(std::string_view coded, std::string_view plain, std::string_view guessed) {
  std::string answers(coded.size(), ' ');
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (guessed.find(plain[i]) != std::string_view::npos) answers[i] = plain[i];
  }
  return answers;
}

TEST(Solve, SolvesAQuotationWithANameOutsideTheDictionary) {
  // "narvoshi" is no word; its letters are all fixed by the other words.
  const std::string plain = "never put off till tomorrow what you can do today, said narvoshi.";
  const std::string coded = EncodeText(plain);
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(CellsFromText(coded)));
  ASSERT_TRUE(solution.consistent);
  EXPECT_EQ(Decoded(solution, coded), plain);
  for (std::size_t c = 0; c < 26; ++c) {
    EXPECT_GE(solution.doubt.confidence[c], 0.0);
    EXPECT_LE(solution.doubt.confidence[c], 1.0);
  }
  // Letters outside the text get no plain letter.
  EXPECT_EQ(solution.key[static_cast<std::size_t>(LetterIndex(Encode('z')))], 0);
}

TEST(Solve, ShortTextWithApostropheAndRowEnd) {
  // The word "don't" runs from the first board row into the second.
  const std::string plain = std::string(17, ' ') + "don't give up the ship.";
  const std::string coded = EncodeText(plain);
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(CellsFromText(coded)));
  EXPECT_EQ(Decoded(solution, coded), plain);
}

TEST(Solve, ALoneLetterBeforeAFullStopIsAnAbbreviationNotAWord) {
  // "n." is neither "a" nor "I": the dictionary's style of definition, read whole.
  const std::string plain = "reliable source, n.: the guy you just met.";
  const std::string coded = EncodeText(plain);
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(CellsFromText(coded)));
  EXPECT_EQ(Decoded(solution, coded), plain);
}

TEST(Solve, KeepsGuessesAsLocksEvenWhenWrong) {
  const std::string plain = "the secret of getting ahead is getting started. -- mark twain";
  const std::string coded = EncodeText(plain);
  // "s" is guessed wrongly as "q"; the lock stands, and the solve is sure of it.
  std::string answers = Answers(coded, plain, "t");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == 's') answers[i] = 'q';
  }
  const BoardReading reading = ReadBoard(CellsFromText(coded, answers));
  const Solution locked = Solve(EnglishLanguage(), reading);
  ASSERT_TRUE(locked.consistent);
  const auto s = static_cast<std::size_t>(LetterIndex(Encode('s')));
  const auto t = static_cast<std::size_t>(LetterIndex(Encode('t')));
  EXPECT_EQ(locked.key[s], 'q');
  EXPECT_EQ(locked.key[t], 't');
  EXPECT_FALSE(locked.doubt.unsure[s]);
  EXPECT_EQ(locked.doubt.margin[s], kNoRival);
  EXPECT_EQ(locked.doubt.confidence[s], 1.0);
  // Without locks the guesses are ignored.
  const Solution free = Solve(EnglishLanguage(), reading, false);
  EXPECT_EQ(Decoded(free, coded), plain);
}

TEST(Solve, ALetterLockedToItselfStays) {
  const std::string plain = "i think, therefore i am. -- rene descartes";
  const std::string coded = EncodeText(plain);
  // The coded letter of "e" guessed as itself: allowed, though the key is wrong.
  std::string answers(coded.size(), ' ');
  const char e_coded = Encode('e');
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == e_coded) answers[i] = static_cast<char>(e_coded - 'A' + 'a');
  }
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(CellsFromText(coded, answers)));
  ASSERT_TRUE(solution.consistent);
  EXPECT_EQ(solution.key[static_cast<std::size_t>(LetterIndex(e_coded))], e_coded - 'A' + 'a');
}

TEST(Solve, NamesGuessesThatNoKeyFits) {
  //                                              cipher      answer
  const BoardReading reading = ReadBoard(CellsFromText("QXZ QX RQ", "ee  ee d "));
  const Solution solution = Solve(EnglishLanguage(), reading);
  EXPECT_FALSE(solution.consistent);
  EXPECT_EQ(solution.conflicts, (std::vector<std::string>{"Q=e and X=e"}));
  // Without locks there is nothing to conflict.
  EXPECT_TRUE(Solve(EnglishLanguage(), reading, false).consistent);
}

TEST(Solve, AnEmptyBoardIsConsistentWithAnEmptyKey) {
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(BoardCells{}));
  EXPECT_TRUE(solution.consistent);
  EXPECT_EQ(solution.key, (std::array<char, 26>{}));
}

// "else's life" against "else's like": the f stands once, and the two words compete.
constexpr std::string_view kLifeOrLike = "your time is limited, so don't waste it living someone else's life -- steve jobs";

TEST(Doubt, AnUnsureLetterShowsItsWordsOtherReading) {
  const std::string coded = EncodeText(kLifeOrLike);
  const BoardReading reading = ReadBoard(CellsFromText(coded));
  const Solution solution = Solve(EnglishLanguage(), reading);
  ASSERT_EQ(Decoded(solution, coded), kLifeOrLike);
  const auto f = static_cast<std::size_t>(LetterIndex(Encode('f')));
  EXPECT_TRUE(solution.doubt.unsure[f]);
  EXPECT_LT(solution.doubt.margin[f], kUnsureMargin);
  EXPECT_EQ(OtherReading(EnglishLanguage(), EncodeText("life"), solution.key, solution.doubt), "life (or like)");
  // A word of sure letters has no other reading; "else's" holds no f.
  for (const char sure : std::string_view("yourtm")) {
    EXPECT_FALSE(solution.doubt.unsure[static_cast<std::size_t>(LetterIndex(Encode(sure)))]) << sure;
  }
  EXPECT_EQ(OtherReading(EnglishLanguage(), EncodeText("your"), solution.key, solution.doubt), std::nullopt);
  EXPECT_EQ(OtherReading(EnglishLanguage(), EncodeText("else's"), solution.key, solution.doubt), std::nullopt);
  // The same doubt for the key given from outside, against the same rivals.
  const LetterDoubt again = DoubtOf(EnglishLanguage(), reading, solution.key, solution.alternatives);
  EXPECT_TRUE(again.unsure[f]);
  EXPECT_EQ(again.unsure, solution.doubt.unsure);
}

TEST(Doubt, TheHintGivesASureLetterBeforeAnUnsureOne) {
  const std::string coded = EncodeText(kLifeOrLike);
  // Every letter guessed but f (unsure) and g (sure): g comes first.
  std::string letters;
  for (const char c : kLifeOrLike) {
    if (LetterIndex(c) >= 0 && c != 'f' && c != 'g' && letters.find(c) == std::string::npos) letters += c;
  }
  const std::optional<Hint> first = NextHint(EnglishLanguage(), ReadBoard(CellsFromText(coded, Answers(coded, kLifeOrLike, letters))));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->coded, Encode('g'));
  EXPECT_EQ(first->plain, 'g');
  // With g guessed too, only the unsure f is left to give.
  const std::optional<Hint> last =
      NextHint(EnglishLanguage(), ReadBoard(CellsFromText(coded, Answers(coded, kLifeOrLike, letters + "g"))));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->coded, Encode('f'));
  EXPECT_EQ(last->plain, 'f');
}

TEST(NextHint, GivesAnUnguessedLetterOfTheSolution) {
  const std::string plain = "doubt is not a pleasant condition, but certainty is absurd.";
  const std::string coded = EncodeText(plain);
  const BoardReading reading = ReadBoard(CellsFromText(coded, Answers(coded, plain, "tis")));
  const std::optional<Hint> hint = NextHint(EnglishLanguage(), reading);
  ASSERT_TRUE(hint);
  const int coded_letter = LetterIndex(hint->coded);
  ASSERT_GE(coded_letter, 0);
  EXPECT_EQ(reading.guesses[static_cast<std::size_t>(coded_letter)], 0);
  EXPECT_EQ(Encode(hint->plain), hint->coded);
}

TEST(NextHint, NothingWhenEveryLetterIsGuessedOrGuessesConflict) {
  const std::string plain = "to be or not to be";
  const std::string coded = EncodeText(plain);
  EXPECT_FALSE(NextHint(EnglishLanguage(), ReadBoard(CellsFromText(coded, plain))));
  EXPECT_FALSE(NextHint(EnglishLanguage(), ReadBoard(CellsFromText("QX QX", "ee"))));
}

}  // namespace
}  // namespace wordloom::solver
