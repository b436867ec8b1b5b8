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

TEST(Language, InitialsOfNamesFollowTheNamesOfPeople) {
  const Language& english = EnglishLanguage();
  // J (John, James) signs many quotations, X and Q hardly any.
  EXPECT_GT(english.InitialLogProbability('j'), english.InitialLogProbability('x'));
  EXPECT_GT(english.InitialLogProbability('J'), english.InitialLogProbability('q'));
  EXPECT_LT(english.InitialLogProbability('j'), 0.0);
}

}  // namespace
}  // namespace wordloom::solver
