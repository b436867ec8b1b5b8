// The assistant with the real dictionary: loading apart from the program's thread, the
// words that fit, and a hint only once asked for.
#include "assist/assistant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "solver/board_reading.h"
#include "solver/solve.h"

namespace wordloom::assist {
namespace {

using platform::BoardView;
using platform::ProgramScreen;

BoardView SolveView(std::string_view coded, int cursor) {
  BoardView view;
  view.screen = ProgramScreen::kSolve;
  view.cursor = cursor;
  for (auto& cell : view.cipher) cell = " ";
  for (auto& cell : view.answer) cell = " ";
  for (std::size_t i = 0; i < coded.size(); ++i) view.cipher[i] = std::string(1, coded[i]);
  return view;
}

std::array<char, 26> Guesses(std::initializer_list<std::pair<char, char>> pairs) {
  std::array<char, 26> guesses{};
  for (const auto& [coded, plain] : pairs) guesses[static_cast<std::size_t>(coded - 'A')] = plain;
  return guesses;
}

TEST(LanguageWords, MostLikelyFirstWithTheGuesses) {
  LanguageWords words(solver::EnglishLanguage());
  const auto list = words.Fitting("XQV", Guesses({{'X', 't'}, {'Q', 'h'}}), 5);
  ASSERT_FALSE(list.words.empty());
  EXPECT_EQ(list.words.front(), "the");
  for (const auto& word : list.words) EXPECT_EQ(word.substr(0, 2), "th") << word;
}

TEST(LanguageWords, WithoutGuessesCountsTheWholePattern) {
  LanguageWords words(solver::EnglishLanguage());
  const std::array<char, 26> none{};
  for (const char* coded : {"XQV", "FRRG", "ABCDEFG"}) {
    const auto expected = solver::Candidates(solver::EnglishLanguage(), coded, none, 12);
    const auto list = words.Fitting(coded, none, 12);
    EXPECT_EQ(list.total, expected.total) << coded;
    EXPECT_EQ(list.words, expected.words) << coded;
  }
}

TEST(LanguageWords, ANewGuessIsSeenAtOnce) {
  LanguageWords words(solver::EnglishLanguage());
  const auto before = words.Fitting("XQV", Guesses({{'X', 't'}}), 50);
  const auto after = words.Fitting("XQV", Guesses({{'X', 't'}, {'Q', 'w'}}), 50);
  EXPECT_LT(after.total, before.total);
  for (const auto& word : after.words) EXPECT_EQ(word.substr(0, 2), "tw") << word;
}

// Guesses made one after another narrow what fits, and taking one back widens it again:
// the answers stay solver::Candidates' own at every step.
TEST(LanguageWords, AgreesWithTheSolverAsGuessesComeAndGo) {
  LanguageWords words(solver::EnglishLanguage());
  const auto& english = solver::EnglishLanguage();
  const std::vector<std::array<char, 26>> steps = {
      {}, Guesses({{'X', 't'}}), Guesses({{'X', 't'}, {'Z', 'e'}}), Guesses({{'X', 't'}, {'Z', 'e'}, {'Q', 'h'}}),
      Guesses({{'X', 't'}, {'Q', 'h'}}),                        // one taken back
      Guesses({{'X', 's'}, {'Q', 'h'}}),                        // one changed
      Guesses({{'X', 's'}, {'Q', 'h'}, {'W', 'h'}}),             // two coded letters, one plain letter
      Guesses({{'X', 's'}, {'Q', 'h'}, {'W', 'h'}, {'V', 'a'}}),
  };
  for (const char* coded : {"XQV", "XQZ", "VWXYZ", "QX'V", "WXXV"}) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto expected = solver::Candidates(english, coded, steps[i], 40);
      const auto& got = words.Fitting(coded, steps[i], 40);
      EXPECT_EQ(got.total, expected.total) << coded << " step " << i;
      EXPECT_EQ(got.words, expected.words) << coded << " step " << i;
    }
  }
}

// A dictionary that arrives only when the test lets it.
std::promise<void>* release = nullptr;
const solver::Language* HeldBackLanguage() {
  release->get_future().wait();
  return &solver::EnglishLanguage();
}

// No dictionary at all: the English table missing.
const solver::Language* NoLanguage() { return nullptr; }

void CountCall(void* context) { ++*static_cast<std::atomic<int>*>(context); }

TEST(Assistant, SaysLoadingUntilTheDictionaryHasComeAndThenTells) {
  std::promise<void> gate;
  release = &gate;
  std::atomic<int> calls{0};
  {
    Assistant assistant(&HeldBackLanguage);
    const BoardView view = SolveView("XQV", 1);
    const auto loading = assistant.Lines(view, 30, 25);
    EXPECT_FALSE(assistant.Ready());
    ASSERT_GE(loading.size(), 6u);
    EXPECT_EQ(loading[5].text, "loading the dictionary");
    assistant.CallWhenReady(CountCall, &calls);
    EXPECT_EQ(calls.load(), 0);
    gate.set_value();
    assistant.WaitUntilReady();
    EXPECT_TRUE(assistant.Ready());
    const auto loaded = assistant.Lines(view, 30, 25);
    EXPECT_NE(loaded[5].text, "loading the dictionary");
    EXPECT_NE(loaded[5].text.find("the"), std::string::npos) << loaded[5].text;
  }
  EXPECT_EQ(calls.load(), 1);
  release = nullptr;
}

TEST(Assistant, WithoutTheDictionarySaysSoInOneLineAndGivesNoHint) {
  std::atomic<int> calls{0};
  Assistant assistant(&NoLanguage);
  assistant.CallWhenReady(CountCall, &calls);
  assistant.WaitUntilReady();
  EXPECT_TRUE(assistant.Ready());
  EXPECT_EQ(calls.load(), 1);
  const BoardView view = SolveView("XQV", 1);
  auto lines = assistant.Lines(view, 30, 25);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[5].text, "the dictionary is missing");
  EXPECT_EQ(lines[6].text, "");  // the one line, then the hint
  EXPECT_EQ(lines.back().text, "Hint: click here");
  assistant.AskHint();
  lines = assistant.Lines(view, 30, 25);
  EXPECT_EQ(lines.back().text, "Hint: no dictionary");
  // The rest of the panel works without it.
  EXPECT_EQ(lines[0].text, "Guessed 0 of 3 letters");
  EXPECT_EQ(lines[4].text, "XQV (ABC)");
}

TEST(Assistant, GivesAHintOnlyWhenAskedAndOnlyForThatBoard) {
  Assistant assistant;
  assistant.WaitUntilReady();
  const BoardView view = SolveView("XQV XQVZ WQV", 1);
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, "Hint: click here");
  assistant.AskHint();
  const auto hint = solver::NextHint(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)));
  ASSERT_TRUE(hint.has_value());
  const std::string expected = std::string("Hint: ") + hint->coded + " = " + hint->plain;
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, expected);
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, expected);  // stays while the board does
  // The hint is never written into the board's view.
  for (const auto& cell : view.answer) EXPECT_EQ(cell, " ");
  BoardView moved = view;
  moved.cursor = 2;
  EXPECT_EQ(assistant.Lines(moved, 30, 25).back().text, expected);  // the cells are the same
  BoardView guessed = moved;
  guessed.answer[0] = "a";
  ++guessed.cells_generation;
  EXPECT_EQ(assistant.Lines(guessed, 30, 25).back().text, "Hint: click here");
}

}  // namespace
}  // namespace wordloom::assist
