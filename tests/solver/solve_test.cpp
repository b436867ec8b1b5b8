#include "solver/solve.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "judge/judgement.h"
#include "solver/board_cells.h"
#include "support/shift_code.h"

namespace wordloom::solver {
namespace {

using testing::CellsFromText;
using testing::Decoded;
using testing::GuessedAnswers;
using testing::Shifted;
using testing::ShiftedLetter;

// Texts the solver reads back whole from their coded cells alone, each for a trap of its
// own.
struct WholeText {
  const char* name;
  std::string plain;
};

class ReadsWhole : public ::testing::TestWithParam<WholeText> {};

TEST_P(ReadsWhole, FromTheCodedCellsAlone) {
  const std::string& plain = GetParam().plain;
  const std::string coded = Shifted(plain);
  const BoardReading reading = ReadBoard(CellsFromText(coded));
  const Solution solution = Solve(EnglishLanguage(), reading);
  ASSERT_TRUE(solution.consistent);
  EXPECT_EQ(Decoded(solution, coded), plain);
  for (std::size_t c = 0; c < 26; ++c) {
    EXPECT_GE(solution.doubt.confidence[c], 0.0);
    EXPECT_LE(solution.doubt.confidence[c], 1.0);
    // The doubt's evidence is of the letter as the board holds it.
    EXPECT_EQ(solution.doubt.evidence[c].count, reading.counts[c]) << c;
    EXPECT_EQ(solution.doubt.evidence[c].margin, reading.counts[c] ? solution.doubt.margin[c] : 0.0) << c;
    EXPECT_EQ(solution.doubt.unsure[c], reading.counts[c] > 0 && UnsureOf(solution.doubt.evidence[c])) << c;
    // Letters outside the text get no plain letter.
    if (coded.find(static_cast<char>('A' + c)) == std::string::npos) {
      EXPECT_EQ(solution.key[c], 0) << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsWhole,
    ::testing::Values(
        // "narvoshi" is no word; its letters are all fixed by the other words.
        WholeText{"a_name_outside_the_dictionary", std::string(testing::kNarvoshi)},
        // The word "don't" runs from the first board row into the second.
        WholeText{"an_apostrophe_across_the_row_end", std::string(17, ' ') + "don't give up the ship."},
        // "n." is neither "a" nor "I": the dictionary's style of definition, read whole.
        WholeText{"a_lone_letter_before_a_full_stop", "reliable source, n.: the guy you just met."},
        // The beam reads "gui ask than a move lord todd cu? ...", half of it no words; a climb
        // from a letter of those words, however sure, reaches the true reading.
        WholeText{"a_search_gone_astray_put_right_by_the_doubt",
                  "you ask what a nice girl will do? she won't give an inch, but she won't say no. -- marcus valerius "
                  "martialis"}),
    [](const auto& row) { return std::string(row.param.name); });

// Guesses stand as locks, a wrong one or one of a letter for itself too, and the solver
// is sure of them.
struct LockedGuesses {
  const char* name;
  std::string_view plain;
  std::string_view right;                 // plain letters guessed right
  std::string_view wrong_from, wrong_to;  // plain letters guessed as others
  bool read_whole_unlocked;               // the text read whole when the guesses are ignored
};

class KeepsGuesses : public ::testing::TestWithParam<LockedGuesses> {};

TEST_P(KeepsGuesses, AsLocks) {
  const LockedGuesses& c = GetParam();
  const std::string coded = Shifted(c.plain);
  const std::string answers = GuessedAnswers(c.plain, c.right, c.wrong_from, c.wrong_to);
  const BoardReading reading = ReadBoard(CellsFromText(coded, answers));
  const Solution locked = Solve(EnglishLanguage(), reading);
  ASSERT_TRUE(locked.consistent);
  const std::string guessed = std::string(c.right) + std::string(c.wrong_from);
  for (std::size_t i = 0; i < guessed.size(); ++i) {
    const auto letter = static_cast<std::size_t>(LetterIndex(ShiftedLetter(guessed[i])));
    const char guess = i < c.right.size() ? guessed[i] : c.wrong_to[i - c.right.size()];
    EXPECT_EQ(locked.key[letter], guess) << guessed[i];
    EXPECT_FALSE(locked.doubt.unsure[letter]) << guessed[i];
    EXPECT_EQ(locked.doubt.margin[letter], kNoRival) << guessed[i];
    EXPECT_EQ(locked.doubt.confidence[letter], 1.0) << guessed[i];
  }
  if (c.read_whole_unlocked) {
    EXPECT_EQ(Decoded(Solve(EnglishLanguage(), reading, false), coded), c.plain);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Guesses, KeepsGuesses,
    ::testing::Values(
        // "s" guessed wrongly as "q" beside a right "t".
        LockedGuesses{"a_wrong_guess", "the secret of getting ahead is getting started. -- mark twain", "t", "s",
                      "q", true},
        // The coded letter of "e", L, guessed as itself: allowed, though the key is wrong.
        LockedGuesses{"a_letter_for_itself", "i think, therefore i am. -- rene descartes", "", "e", "l", false}),
    [](const auto& row) { return std::string(row.param.name); });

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

// "it living" against "it liking": the v stands once (no attribution's "steve" holds it),
// and the two words compete.
constexpr std::string_view kLivingOrLiking = "your time is limited, so don't waste it living someone else's life";

TEST(Doubt, AnUnsureLetterShowsItsWordsOtherReading) {
  const std::string coded = Shifted(kLivingOrLiking);
  const BoardReading reading = ReadBoard(CellsFromText(coded));
  const Solution solution = Solve(EnglishLanguage(), reading);
  ASSERT_EQ(Decoded(solution, coded), kLivingOrLiking);
  const auto v = static_cast<std::size_t>(LetterIndex(ShiftedLetter('v')));
  EXPECT_TRUE(solution.doubt.unsure[v]);
  EXPECT_LT(solution.doubt.margin[v], kUnsureMargin);
  EXPECT_LT(solution.doubt.confidence[v], 0.5);
  EXPECT_EQ(OtherReading(EnglishLanguage(), Shifted("living"), solution.key, solution.doubt), "living (or liking)");
  // A word of sure letters has no other reading; "else's" holds no v.
  for (const char sure : std::string_view("yourtm")) {
    EXPECT_FALSE(solution.doubt.unsure[static_cast<std::size_t>(LetterIndex(ShiftedLetter(sure)))]) << sure;
  }
  EXPECT_EQ(OtherReading(EnglishLanguage(), Shifted("your"), solution.key, solution.doubt), std::nullopt);
  EXPECT_EQ(OtherReading(EnglishLanguage(), Shifted("else's"), solution.key, solution.doubt), std::nullopt);
  // The same doubt for the key given from outside, against the same rivals.
  const LetterDoubt again = DoubtOf(EnglishLanguage(), reading, solution.key, solution.alternatives);
  EXPECT_TRUE(again.unsure[v]);
  EXPECT_EQ(again.unsure, solution.doubt.unsure);
}

// Two near ties, the v of "living" (or liking) and the f of "life" (or like): the other
// letters of those words share them, and every other letter of the text is sure by the
// margin.
TEST(Doubt, ALetterSharingAWordWithANearTieIsLessSure) {
  const std::string coded = Shifted(kLivingOrLiking);
  const Solution solution = Solve(EnglishLanguage(), ReadBoard(CellsFromText(coded)));
  ASSERT_EQ(Decoded(solution, coded), kLivingOrLiking);
  const auto index = [](char plain) { return static_cast<std::size_t>(LetterIndex(ShiftedLetter(plain))); };
  ASSERT_LT(solution.doubt.margin[index('v')], kUnsureMargin);
  ASSERT_LT(solution.doubt.margin[index('f')], kUnsureMargin);
  for (const char plain : std::string_view("yourtimesldwagn")) {
    ASSERT_GE(solution.doubt.margin[index(plain)], kUnsureMargin) << plain;
  }
  struct Row {
    char plain;
    double near_tie_words;  // of its occurrences, those in "living" and "life"
  };
  const Row rows[] = {{'g', 1.0}, {'n', 1.0 / 3}, {'l', 2.0 / 4}, {'i', 3.0 / 8}, {'e', 1.0 / 8},
                      {'v', 0},   {'f', 0},       {'t', 0},       {'y', 0}};
  for (const Row& row : rows) {
    const LetterEvidence& evidence = solution.doubt.evidence[index(row.plain)];
    EXPECT_DOUBLE_EQ(evidence.near_tie_words, row.near_tie_words) << row.plain;
    if (row.near_tie_words > 0) {
      LetterEvidence alone = evidence;
      alone.near_tie_words = 0;
      EXPECT_LT(ConfidenceOf(evidence), ConfidenceOf(alone)) << row.plain;
    }
  }
}

// The evidence besides the margin: a letter of rare words, of a text read partly as no
// words, or of words shared with a near tie, is unsure at a margin that leaves a letter of
// common words sure.
TEST(Doubt, RareWordsAndNonsenseMakeALetterUnsureAtTheSameMargin) {
  const auto evidence = [](double margin, double commonest, double outside, double text_outside,
                           double near_tie_words = 0) {
    LetterEvidence e;
    e.margin = margin;
    e.count = 1;
    e.commonest = commonest;
    e.outside = outside;
    e.text_outside = text_outside;
    e.near_tie_words = near_tie_words;
    return e;
  };
  struct Row {
    const char* name;
    LetterEvidence evidence;
    bool unsure;
  };
  const Row rows[] = {
      {"a near tie", evidence(0.1, -3, 0, 0), true},
      {"common words, far ahead", evidence(8, -5, 0, 0), false},
      {"common words, a text of a quarter nonsense", evidence(8, -5, 0, 0.25), true},
      {"common words, margin 6", evidence(6, -3, 0, 0), false},
      {"rare words, margin 3", evidence(3, -14, 0, 0), true},
      {"common words, margin 4.5", evidence(4.5, -5, 0, 0), false},
      {"common words, margin 4.5, every word shared with a near tie", evidence(4.5, -5, 0, 0, 1), true},
      {"common words, margin 8, every word shared with a near tie", evidence(8, -5, 0, 0, 1), false},
      {"no dictionary word, margin 20", evidence(20, kNoWordLogProbability, 1, 0), false},
      {"no rival", evidence(kNoRival, kNoWordLogProbability, 1, 0.5), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UnsureOf(row.evidence), row.unsure) << row.name;
    const double confidence = ConfidenceOf(row.evidence);
    EXPECT_GE(confidence, 0.0) << row.name;
    EXPECT_LE(confidence, 1.0) << row.name;
  }
  // The confidence falls as the margin shrinks, the rest alike.
  EXPECT_GT(ConfidenceOf(evidence(8, -5, 0, 0)), ConfidenceOf(evidence(4, -5, 0, 0)));
  EXPECT_GT(ConfidenceOf(evidence(4, -5, 0, 0)), ConfidenceOf(evidence(1, -5, 0, 0)));
  EXPECT_EQ(ConfidenceOf(evidence(kNoRival, -5, 0, 1)), 1.0);
}

// A text whose beam goes astray: one of the doubt's climbs, a letter held at another
// reading, reaches a key more likely than the search's. That key is the solution, so no
// letter has a rival, and no other reading of the solve, more likely than it.
TEST(Doubt, NoKeyTheSolveMetIsMoreLikelyThanTheSolution) {
  const std::string coded = Shifted("\"The jig's up, Elman.\" \"Which jig?\" -- Jeff Elman");
  const BoardReading reading = ReadBoard(CellsFromText(coded));
  const Solution solution = Solve(EnglishLanguage(), reading);
  ASSERT_TRUE(solution.consistent);
  const double score = ScoreKey(EnglishLanguage(), reading, solution.key);
  int rivals = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0 || solution.doubt.margin[c] >= kNoRival) continue;
    ++rivals;
    EXPECT_GE(solution.doubt.margin[c], 0.0) << c;
    EXPECT_LE(ScoreKey(EnglishLanguage(), reading, solution.doubt.rival[c]), score) << c;
  }
  EXPECT_GT(rivals, 0);
  for (const PlainKey& other : solution.alternatives)
    EXPECT_LE(ScoreKey(EnglishLanguage(), reading, other), score);
  // The commands and the panel judge the board by a solve without its doubt and the doubt
  // of that key: they come to the same key.
  const judge::Judgement judgement = judge::Judge(EnglishLanguage(), reading, std::nullopt);
  EXPECT_EQ(judgement.reading.key, solution.key);
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] > 0) {
      EXPECT_GE(judgement.reading.doubt.margin[c], 0.0) << c;
    }
  }
}

TEST(Doubt, AnOtherReadingCountsOnlyWhenTheDictionaryHasIt) {
  struct Row {
    const char* word;
    bool reads;
  };
  for (const Row& row : {Row{"life", true}, Row{"well-known", true}, Row{"'twas'", true}, Row{"friend's", true},
                         Row{"qzxv", false}, Row{"life-qzxv", false}, Row{"qzxv's", false}}) {
    EXPECT_EQ(IsDictionaryReading(EnglishLanguage(), row.word), row.reads) << row.word;
  }
}

TEST(Doubt, TheHintGivesASureLetterBeforeAnUnsureOne) {
  const std::string coded = Shifted(kLivingOrLiking);
  // Every letter guessed but v (unsure) and g (sure): g comes first.
  std::string letters;
  for (const char c : kLivingOrLiking) {
    if (LetterIndex(c) >= 0 && c != 'v' && c != 'g' && letters.find(c) == std::string::npos) letters += c;
  }
  const std::optional<Hint> first = NextHint(
      EnglishLanguage(), ReadBoard(CellsFromText(coded, GuessedAnswers(kLivingOrLiking, letters))));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->coded, ShiftedLetter('g'));
  EXPECT_EQ(first->plain, 'g');
  // With g guessed too, only the unsure v is left to give.
  const std::optional<Hint> last = NextHint(
      EnglishLanguage(), ReadBoard(CellsFromText(coded, GuessedAnswers(kLivingOrLiking, letters + "g"))));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->coded, ShiftedLetter('v'));
  EXPECT_EQ(last->plain, 'v');
}

TEST(NextHint, GivesAnUnguessedLetterOfTheSolution) {
  const std::string plain = "doubt is not a pleasant condition, but certainty is absurd.";
  const std::string coded = Shifted(plain);
  const BoardReading reading = ReadBoard(CellsFromText(coded, GuessedAnswers(plain, "tis")));
  const std::optional<Hint> hint = NextHint(EnglishLanguage(), reading);
  ASSERT_TRUE(hint);
  const int coded_letter = LetterIndex(hint->coded);
  ASSERT_GE(coded_letter, 0);
  EXPECT_EQ(reading.guesses[static_cast<std::size_t>(coded_letter)], 0);
  EXPECT_EQ(ShiftedLetter(hint->plain), hint->coded);
}

TEST(NextHint, NothingWhenEveryLetterIsGuessedOrGuessesConflict) {
  const std::string plain = "to be or not to be";
  const std::string coded = Shifted(plain);
  EXPECT_FALSE(NextHint(EnglishLanguage(), ReadBoard(CellsFromText(coded, plain))));
  EXPECT_FALSE(NextHint(EnglishLanguage(), ReadBoard(CellsFromText("QX QX", "ee"))));
}

}  // namespace
}  // namespace wordloom::solver
