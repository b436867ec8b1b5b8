#include "solver/language.h"

#include <gtest/gtest.h>

namespace wordloom::solver {
namespace {

WordId Id(const Language& english, std::string_view word) {
  const auto id = english.Find(word);
  EXPECT_TRUE(id) << word;
  return id.value_or(0);
}

TEST(Language, KnowsWhichWordsOpenAndWhichCloseAPartOfAText) {
  const Language& english = EnglishLanguage();
  // "the" begins clauses and hardly ever ends one; "it" often ends them.
  EXPECT_GT(english.StartBonus(Id(english, "the")), 0.0);
  EXPECT_LT(english.EndBonus(Id(english, "the")), 0.0);
  EXPECT_GT(english.EndBonus(Id(english, "it")), english.EndBonus(Id(english, "the")));
}

TEST(Language, WordPairsFavourTheWordsThatGoTogether) {
  const Language& english = EnglishLanguage();
  const auto pair = [&](std::string_view a, std::string_view b) { return english.PairBonus(Id(english, a), Id(english, b)); };
  // The pairs behind the solver's hardest choices: one letter between two common words.
  EXPECT_GT(pair("else's", "life"), pair("else's", "like"));
  EXPECT_GT(pair("united", "states"), pair("united", "stated"));
  EXPECT_GT(pair("of", "the"), 0.0);
  // A pair no source holds costs something, however common its words are alone.
  EXPECT_LT(pair("the", "of"), 0.0);
}

TEST(Language, WordTriplesAddWhatThePairDoesNotTell) {
  const Language& english = EnglishLanguage();
  const auto triple = [&](std::string_view a, std::string_view b, std::string_view c) {
    return english.TripleBonus(Id(english, a), Id(english, b), Id(english, c));
  };
  // "the looks on (their faces)" against "the books on": the pair "looks on" alone is rare.
  EXPECT_GT(triple("the", "looks", "on"), 0.5);
  EXPECT_GT(triple("a", "maze", "of"), 0.0);
  EXPECT_EQ(triple("aardvark", "zebra", "tuesday"), 0.0);
}

TEST(Language, InitialsOfNamesFollowTheNamesOfPeople) {
  const Language& english = EnglishLanguage();
  // J (John, James) signs many quotations, X and Q hardly any.
  EXPECT_GT(english.InitialLogProbability('j'), english.InitialLogProbability('x'));
  EXPECT_GT(english.InitialLogProbability('J'), english.InitialLogProbability('q'));
  EXPECT_LT(english.InitialLogProbability('j'), 0.0);
}

}  // namespace
}  // namespace wordloom::solver
