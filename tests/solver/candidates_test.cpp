#include "solver/candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "solver/board_reading.h"
#include "solver/language.h"

namespace wordloom::solver {
namespace {

bool Contains(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::array<char, 26> Guesses(std::initializer_list<std::pair<char, char>> pairs) {
  std::array<char, 26> guesses{};
  for (auto [coded, plain] : pairs) guesses[static_cast<std::size_t>(coded - 'A')] = plain;
  return guesses;
}

TEST(Language, FindsWordsAndRanksCommonOnesHigher) {
  const Language& english = EnglishLanguage();
  const auto the = english.Find("the");
  const auto zymurgy = english.Find("zymurgy");
  ASSERT_TRUE(the && zymurgy);
  EXPECT_EQ(english.Word(*the), "the");
  EXPECT_GT(english.WordLogProbability(*the), english.WordLogProbability(*zymurgy));
  EXPECT_FALSE(english.Find("qxzvbt"));
  EXPECT_TRUE(english.Find("don't"));
  EXPECT_GT(english.LetterLogProbability("thing"), english.LetterLogProbability("xqzvj"));
}

TEST(Language, RefusesBytesThatAreNoTable) {
  alignas(8) const std::byte junk[64]{};
  std::string error;
  EXPECT_FALSE(Language::FromBytes(junk, error));
  EXPECT_NE(error, "");
}

TEST(Candidates, EveryWordFitsThePatternAndTheGuesses) {
  const struct {
    std::string_view coded;
    std::array<char, 26> guesses;
    std::string_view expected_member;
  } cases[] = {
      {"XQQX", Guesses({{'Q', 'e'}}), "deed"},           {"XQQX", Guesses({}), "noon"},
      {"ABC", Guesses({{'A', 't'}, {'C', 'e'}}), "the"}, {"ABC'D", Guesses({}), "don't"},
      {"FRRG", Guesses({{'R', 'o'}}), "good"},
  };
  const Language& english = EnglishLanguage();
  for (const auto& c : cases) {
    const CandidateList list = Candidates(english, c.coded, c.guesses, 100000);
    EXPECT_EQ(list.total, list.words.size()) << c.coded;
    if (!c.expected_member.empty()) {
      EXPECT_TRUE(Contains(list.words, c.expected_member)) << c.coded;
    }
    for (const std::string& word : list.words) {
      EXPECT_EQ(Pattern(word), Pattern(c.coded)) << word;
      for (std::size_t i = 0; i < word.size(); ++i) {
        const int coded = LetterIndex(c.coded[i]);
        if (coded < 0) continue;
        const char guess = c.guesses[static_cast<std::size_t>(coded)];
        if (guess) {
          EXPECT_EQ(word[i], guess) << word;
        } else {
          // A plain letter guessed for another coded letter is taken.
          EXPECT_EQ(std::count(c.guesses.begin(), c.guesses.end(), word[i]), 0) << word;
        }
      }
    }
  }
}

TEST(Candidates, ASelfKeyIsNotExcluded) {
  const CandidateList list = Candidates(EnglishLanguage(), "AN", Guesses({{'A', 'a'}}), 50);
  EXPECT_TRUE(Contains(list.words, "an"));
}

TEST(Candidates, TheLimitCutsTheListButNotTheTotal) {
  const Language& english = EnglishLanguage();
  const CandidateList all = Candidates(english, "ABC", Guesses({}), 1000000);
  const CandidateList few = Candidates(english, "ABC", Guesses({}), 5);
  ASSERT_GT(all.total, 5u);
  EXPECT_EQ(few.total, all.total);
  ASSERT_EQ(few.words.size(), 5u);
  for (const std::string& word : few.words) EXPECT_TRUE(Contains(all.words, word)) << word;
  // Most likely first: "the" is among the very first three-letter words.
  EXPECT_TRUE(Contains(few.words, "the"));
}

TEST(Candidates, NoWordForAnImpossiblePattern) {
  const CandidateList list = Candidates(EnglishLanguage(), "QQQQQQ", Guesses({}), 10);
  EXPECT_EQ(list.total, 0u);
  EXPECT_TRUE(list.words.empty());
}

// The index must give the plain pass's answers exactly: the same words in the same order,
// the same total, at every limit, with and without a total asked for. Coded words are
// dictionary words under a random key; the guesses mix right letters (so that words fit),
// wrong ones, a plain letter given to two coded letters, capitals and guesses that are no
// letter, from none at all to most of the alphabet.
TEST(CandidateIndex, GivesThePlainPassesAnswers) {
  const Language& english = EnglishLanguage();
  const CandidateIndex index(english);
  std::mt19937 random(20261221);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::size_t limits[] = {0, 1, 7, 40, SIZE_MAX};
  std::vector<std::string_view> samples = {"the",     "that",        "people", "don't",
                                           "o'clock", "mississippi", "x-ray",  "a"};
  for (int i = 0; i < 600; ++i) samples.push_back(english.Word(static_cast<WordId>(pick(english.WordCount()))));
  int fitting_cases = 0;
  for (const std::string_view plain : samples) {
    std::array<char, 26> key{};  // coded letter of each plain letter
    std::string letters(26, ' ');
    std::iota(letters.begin(), letters.end(), 'A');
    std::shuffle(letters.begin(), letters.end(), random);
    std::copy(letters.begin(), letters.end(), key.begin());
    std::string coded;
    for (const char c : plain) coded += LetterIndex(c) >= 0 ? key[static_cast<std::size_t>(c - 'a')] : c;
    for (int round = 0; round < 6; ++round) {
      std::array<char, 26> guesses{};
      const std::size_t right = pick(plain.size() + 1);
      for (std::size_t g = 0; g < right; ++g) {
        const char c = plain[pick(plain.size())];
        if (LetterIndex(c) >= 0)
          guesses[static_cast<std::size_t>(LetterIndex(key[static_cast<std::size_t>(c - 'a')]))] = c;
      }
      const std::size_t others = round == 0 ? 0 : pick(round < 4 ? 6 : 24);
      for (std::size_t g = 0; g < others; ++g) {
        const char kinds[] = {static_cast<char>('a' + pick(26)), static_cast<char>('A' + pick(26)), '?'};
        guesses[pick(26)] = kinds[pick(round == 5 ? 3 : 1)];
      }
      for (const std::size_t limit : limits) {
        std::size_t plain_total = 0;
        std::size_t index_total = 0;
        const auto expected = CandidateIds(english, coded, guesses, limit, &plain_total);
        EXPECT_EQ(index.CandidateIds(coded, guesses, limit, &index_total), expected) << coded << " limit " << limit;
        EXPECT_EQ(index_total, plain_total) << coded;
        EXPECT_EQ(index.CandidateIds(coded, guesses, limit), CandidateIds(english, coded, guesses, limit)) << coded;
        if (limit == SIZE_MAX && plain_total > 0 && right > 0) ++fitting_cases;
      }
      const CandidateList list = index.Candidates(coded, guesses, 12);
      const CandidateList expected_list = Candidates(english, coded, guesses, 12);
      EXPECT_EQ(list.words, expected_list.words) << coded;
      EXPECT_EQ(list.total, expected_list.total) << coded;
    }
  }
  // The cases are worth something only when guessed words do fit.
  EXPECT_GT(fitting_cases, 1000);
  // Patterns no dictionary word has, at either end of the patterns' order and between.
  for (const std::string_view coded : {"", "A'''", "QQQQQQ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ZZ-Z"}) {
    std::size_t index_total = 1;
    EXPECT_EQ(index.CandidateIds(coded, {}, 10, &index_total), CandidateIds(english, coded, {}, 10)) << coded;
    EXPECT_EQ(index_total, 0u) << coded;
  }
}

}  // namespace
}  // namespace wordloom::solver
