#include "solver/candidates.h"

#include <gtest/gtest.h>

#include <algorithm>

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
      {"XQQX", Guesses({{'Q', 'e'}}), "deed"},
      {"XQQX", Guesses({}), "noon"},
      {"ABC", Guesses({{'A', 't'}, {'C', 'e'}}), "the"},
      {"ABC'D", Guesses({}), "don't"},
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

}  // namespace
}  // namespace wordloom::solver
