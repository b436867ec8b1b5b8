// The assistant with the real dictionary: loading apart from the program's thread, the
// words that fit, and a hint only once asked for.
#include "assist/assistant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <future>
#include <map>
#include <memory>
#include <set>

#include "judge/judgement.h"
#include "solver/board_reading.h"
#include "solver/candidates.h"
#include "solver/languages.h"
#include "solver/solve.h"
#include "support/shift_code.h"

namespace wordloom::assist {
namespace {

using view::BoardView;
using view::ProgramScreen;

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

// A coded word as long as the dictionary's longest words still finds them; one letter
// longer, none fit: the lists (plain and checked beside a neighbour) say so as
// solver::Candidates does, which looks at the words of the pattern.
TEST(LanguageWords, AWordLongerThanAnyOfTheDictionarysHasNone) {
  const solver::Language& english = solver::EnglishLanguage();
  std::string_view longest;
  for (solver::WordId id = 0; id < english.WordCount(); ++id) {
    if (english.Word(id).size() > longest.size() && english.IsRealWord(id)) longest = english.Word(id);
  }
  ASSERT_GT(longest.size(), 10u);
  const std::string coded = testing::Shifted(longest);
  const std::array<char, 26> none{};
  LanguageWords words(english);
  for (const std::string& word : {coded, coded + coded.substr(0, 1), coded + "QQQQQQQQ"}) {
    SCOPED_TRACE(word);
    const auto expected = solver::Candidates(english, word, none, 12);
    const auto list = words.Fitting(word, none, 12);
    EXPECT_EQ(list.total, expected.total);
    EXPECT_EQ(list.words, expected.words);
    const auto beside = words.FittingBeside(word, {"XQV"}, none, 12);
    EXPECT_LE(beside.total, expected.total);
    if (word.size() > longest.size()) {
      EXPECT_EQ(beside.total, 0u);
    }
  }
  EXPECT_GE(solver::Candidates(english, coded, none, 12).total, 1u) << "the longest word fits its own pattern";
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
      {},
      Guesses({{'X', 't'}}),
      Guesses({{'X', 't'}, {'Z', 'e'}}),
      Guesses({{'X', 't'}, {'Z', 'e'}, {'Q', 'h'}}),
      Guesses({{'X', 't'}, {'Q', 'h'}}),              // one taken back
      Guesses({{'X', 's'}, {'Q', 'h'}}),              // one changed
      Guesses({{'X', 's'}, {'Q', 'h'}, {'W', 'h'}}),  // two coded letters, one plain letter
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

// Pair by pair: each word listed for XQV leaves every neighbour some dictionary word with
// its letters added to the guesses, and each word left out leaves one neighbour none.
TEST(LanguageWords, ListsOnlyWordsThatLeaveEveryNeighbourAWord) {
  const auto& english = solver::EnglishLanguage();
  LanguageWords words(english);
  const struct {
    std::string coded;
    std::vector<std::string> neighbours;
    std::array<char, 26> guesses;
  } cases[] = {
      {"XQV", {"QVVZ"}, Guesses({{'X', 't'}})},
      {"XQVZ", {"ZZQ", "XVXV"}, Guesses({{'Q', 'o'}})},
      {"XQ'V", {"VQQX", "VW"}, {}},
  };
  for (const auto& c : cases) {
    const auto all = solver::Candidates(english, c.coded, c.guesses, 100000);
    ASSERT_LE(all.total, LanguageWords::kMostChecked) << c.coded << ": a case the panel checks";
    const auto& beside = words.FittingBeside(c.coded, c.neighbours, c.guesses, 100000);
    EXPECT_LT(beside.total, all.total) << c.coded << ": the neighbours rule some out";
    EXPECT_GT(beside.total, 0u) << c.coded;
    EXPECT_EQ(beside.total, beside.words.size());
    for (const std::string& word : all.words) {
      std::array<char, 26> with = c.guesses;
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (const int k = solver::LetterIndex(c.coded[i]); k >= 0) with[static_cast<std::size_t>(k)] = word[i];
      }
      bool every_neighbour = true;
      for (const std::string& neighbour : c.neighbours) {
        std::size_t before = 0, total = 0;
        solver::CandidateIds(english, neighbour, c.guesses, 1, &before);
        if (before > LanguageWords::kMostNeighbourWords) continue;  // too loose to be checked beside
        solver::CandidateIds(english, neighbour, with, 1, &total);
        every_neighbour = every_neighbour && total > 0;
      }
      const bool listed = std::find(beside.words.begin(), beside.words.end(), word) != beside.words.end();
      EXPECT_EQ(listed, every_neighbour) << c.coded << " as " << word;
    }
  }
}

// The other coded words of `words` that share a coded letter with `word`, each once.
std::vector<std::string> NeighboursOf(const std::vector<std::string>& words, const std::string& word) {
  std::vector<std::string> neighbours;
  for (const std::string& other : words) {
    if (other == word || std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end()) continue;
    if (std::any_of(other.begin(), other.end(),
                    [&](char c) { return solver::LetterIndex(c) >= 0 && word.find(c) != std::string::npos; })) {
      neighbours.push_back(other);
    }
  }
  return neighbours;
}

// Kept across guesses, the checked lists stay those of a search made afresh at every step:
// guesses added one by one (right and wrong), one taken back, one changed, one plain letter
// on two coded letters, and every letter of a word guessed.
TEST(LanguageWords, CheckedListsKeptAcrossGuessesAreThoseMadeAfresh) {
  const auto& english = solver::EnglishLanguage();
  LanguageWords kept(english);
  // "the cat sat on the mat with the hat" and "a stone gathers no moss", each letter one on.
  for (const std::string text : {"UIF DBU TBU PO UIF NBU XJUI UIF IBU", "B TUPOF HBUIFST OP NPTT"}) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      words.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::vector<std::array<char, 26>> steps{{}};
    const auto add = [&](char coded, char plain) {
      auto next = steps.back();
      next[static_cast<std::size_t>(coded - 'A')] = plain;
      steps.push_back(next);
    };
    add('U', 't');
    add('I', 'h');
    add('B', 'o');  // wrong
    add('F', 'e');
    add('B', 0);  // taken back
    add('B', 'a');
    add('P', 'o');
    add('T', 's');
    add('N', 'n');  // wrong: n for coded N, whose plain is m
    add('N', 'm');  // changed
    add('O', 'n');
    add('X', 'n');  // n on two coded letters
    add('X', 'w');
    add('J', 'i');
    add('D', 'c');
    add('H', 'g');
    add('S', 'r');
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Made anew at each step: all it knows is of this step's guesses.
      LanguageWords fresh(english);
      for (const std::string& word : words) {
        const auto neighbours = NeighboursOf(words, word);
        for (const std::size_t limit : {std::size_t{5}, std::size_t{200}}) {
          const solver::CandidateList expected = fresh.FittingBeside(word, neighbours, steps[i], limit);
          const solver::CandidateList got = kept.FittingBeside(word, neighbours, steps[i], limit);
          EXPECT_EQ(got.total, expected.total) << word << " at step " << i;
          EXPECT_EQ(got.words, expected.words) << word << " at step " << i;
        }
      }
    }
  }
}

// The pair-by-pair list made the plain way: each fitting real word, most likely first, in
// turn given as guesses to every neighbour that some (at most kMostNeighbourWords) words
// fit, kept when each of them still has one; a word with more than kMostChecked words
// lists them as they fit.
solver::CandidateList StraightforwardBeside(const solver::CandidateIndex& index, const std::string& coded,
                                            const std::vector<std::string>& neighbours,
                                            const std::array<char, 26>& guesses, std::size_t limit) {
  const solver::CandidateList all = index.Candidates(coded, guesses, 100000);
  if (all.total > LanguageWords::kMostChecked) return index.Candidates(coded, guesses, limit);
  std::vector<std::string> constraining;
  for (const std::string& neighbour : neighbours) {
    std::size_t total = 0;
    index.CandidateIds(neighbour, guesses, 1, &total);
    if (total > 0 && total <= LanguageWords::kMostNeighbourWords) constraining.push_back(neighbour);
  }
  solver::CandidateList list;
  for (const std::string& word : all.words) {
    std::array<char, 26> with = guesses;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (const int k = solver::LetterIndex(coded[i]); k >= 0) with[static_cast<std::size_t>(k)] = word[i];
    }
    const bool beside_every = std::all_of(constraining.begin(), constraining.end(), [&](const std::string& n) {
      std::size_t total = 0;
      index.CandidateIds(n, with, 1, &total);
      return total > 0;
    });
    if (!beside_every) continue;
    ++list.total;
    if (list.words.size() < limit) list.words.push_back(word);
  }
  return list;
}

// Boards typed letter by letter, as the panel sees them: at every key the word being typed
// (a prefix) beside the words before it that share a coded letter with it, through one
// LanguageWords that keeps what it made across keys and boards, listed as the plain way
// lists it. The boards hold guesses, repeated letters, a neighbour no word fits (a name),
// neighbours sharing two and more letters, and two coded letters guessed as one plain one.
TEST(LanguageWords, ListsTypedLetterByLetterAreThoseMadeThePlainWay) {
  const auto& english = solver::EnglishLanguage();
  const solver::CandidateIndex index(english);
  LanguageWords kept(english);
  std::size_t narrowed = 0;  // keys at which the neighbours ruled some words out
  const struct {
    std::string text;
    std::array<char, 26> guesses;
  } boards[] = {
      // "the cat sat on the mat", each letter one on, T guessed
      {"UIF DBU TBU PO UIF NBU", Guesses({{'U', 't'}})},
      // "a stone gathers no moss": repeated letters, neighbours sharing several
      {"B TUPOF HBUIFST OP NPTT", {}},
      // a name no word fits beside "the cat"
      {"UIF XQJXQJXQJXQJ DBU", Guesses({{'I', 'h'}})},
      // "seem" and "mess": two letters shared, and two coded letters on one plain letter
      {"TFFN NFTT", Guesses({{'T', 's'}, {'Q', 's'}})},
      // "stone notes": three open letters shared
      {"TUPOF OPUFT", Guesses({{'T', 's'}, {'U', 't'}})},
  };
  for (const auto& board : boards) {
    for (std::size_t typed = 1; typed <= board.text.size(); ++typed) {
      const std::string text = board.text.substr(0, typed);
      if (text.back() == ' ') continue;
      std::vector<std::string> words;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end + 1;
      }
      const std::string& word = words.back();
      std::vector<std::string> before(words.begin(), words.end() - 1);
      const auto neighbours = NeighboursOf(before, word);
      for (const std::size_t limit : {std::size_t{4}, std::size_t{100000}}) {
        const solver::CandidateList expected = StraightforwardBeside(index, word, neighbours, board.guesses, limit);
        const solver::CandidateList& got = kept.FittingBeside(word, neighbours, board.guesses, limit);
        EXPECT_EQ(got.total, expected.total) << text << " limit " << limit;
        EXPECT_EQ(got.words, expected.words) << text << " limit " << limit;
        if (expected.total < index.Candidates(word, board.guesses, 1).total) ++narrowed;
      }
    }
  }
  EXPECT_GT(narrowed, 10u) << "boards whose neighbours rule words out";
}

// A neighbour that no dictionary word fits (a name) constrains nothing.
TEST(LanguageWords, ANeighbourWithoutWordsConstrainsNothing) {
  LanguageWords words(solver::EnglishLanguage());
  const std::array<char, 26> none{};
  const auto plain = solver::Candidates(solver::EnglishLanguage(), "XQV", none, 50);
  const auto& beside = words.FittingBeside("XQV", {"XQVXQVXQVXQV"}, none, 50);
  EXPECT_EQ(beside.total, plain.total);
  EXPECT_EQ(beside.words, plain.words);
}

// The lists a person reads hold words, not the texts' fragments and abbreviations.
TEST(LanguageWords, ListsNoFragmentsAbbreviationsOrAcronyms) {
  const auto& english = solver::EnglishLanguage();
  const std::array<char, 26> none{};
  std::vector<std::string> listed;
  for (const char* coded : {"XY", "XYZ", "XYZW"}) {
    const auto list = solver::Candidates(english, coded, none, 100000);
    listed.insert(listed.end(), list.words.begin(), list.words.end());
  }
  for (const char* fragment : {"th", "pl", "cf", "gcc", "dll", "qotd", "bofh", "shak", "syn", "adv"}) {
    EXPECT_EQ(std::find(listed.begin(), listed.end(), fragment), listed.end()) << fragment;
  }
  for (const char* word : {"of", "to", "the", "and", "with", "love"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), word), listed.end()) << word;
  }
  // Spelt whole by the guesses, a dictionary word that is no real word is still named.
  EXPECT_EQ(solver::Candidates(english, "XY", Guesses({{'X', 't'}, {'Y', 'h'}}), 5).words,
            std::vector<std::string>{"th"});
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
    EXPECT_EQ(calls.load(), 1) << "once the dictionary is there";
    const auto loaded = assistant.Lines(view, 30, 25);
    EXPECT_NE(loaded[5].text, "loading the dictionary");
    EXPECT_NE(loaded[5].text.find("the"), std::string::npos) << loaded[5].text;
    // The words listed ask for the solver's reading, which calls again once there.
    assistant.WaitUntilReady();
    EXPECT_EQ(calls.load(), 2);
  }
  EXPECT_EQ(calls.load(), 2);
  release = nullptr;
}

std::optional<puzzles::TrueKey> NoKeptKey(const puzzles::TextCells&) { return std::nullopt; }

// Where there are no threads (the page's worker): "loading" until the dictionary is
// loaded when the worker has it, then each judgement made at once where it is asked for.
std::atomic<int> thread_less_loads{0};
const solver::Language* CountedLanguage() {
  ++thread_less_loads;
  return &solver::EnglishLanguage();
}

TEST(Assistant, WithoutAThreadLoadsWhenToldAndJudgesWhereAsked) {
  Assistant assistant(&CountedLanguage, &NoKeptKey);
  assistant.WorkWithoutThread();
  const BoardView view = SolveView("XQV XQVZ WQV", 1);
  const auto says_loading = [](const std::vector<view::PanelLine>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const auto& line) { return line.text == "loading the dictionary"; });
  };
  EXPECT_TRUE(says_loading(assistant.Lines(view, 30, 25)));
  EXPECT_FALSE(assistant.Ready());
  assistant.AskHint();  // asked before the dictionary: made once it is there
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, "Hint: loading");
  EXPECT_EQ(thread_less_loads.load(), 0);
  assistant.LoadNow();
  EXPECT_EQ(thread_less_loads.load(), 1);
  EXPECT_TRUE(assistant.Ready());
  const auto judgement = judge::Judge(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)), std::nullopt);
  ASSERT_TRUE(judgement.hint.has_value());
  const auto loaded = assistant.Lines(view, 30, 25);
  EXPECT_FALSE(says_loading(loaded));
  EXPECT_EQ(loaded.back().text, "Hint: " + judge::HintText(*judgement.hint));
  BoardView guessed = view;
  guessed.answer[0] = "a";
  ++guessed.cells_generation;
  assistant.Lines(guessed, 30, 25);
  assistant.AskHint();  // judged at once, no wait
  EXPECT_TRUE(assistant.Ready());
  EXPECT_NE(assistant.Lines(guessed, 30, 25).back().text, "Hint: loading");
  assistant.LoadNow();
  EXPECT_EQ(thread_less_loads.load(), 1);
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
  assistant.WaitUntilReady();  // a kept plain text would be judged without it
  lines = assistant.Lines(view, 30, 25);
  EXPECT_EQ(lines.back().text, "Hint: no dictionary");
  // The rest of the panel works without it.
  EXPECT_EQ(lines[0].text, "Guessed 0 of 3 letters");
  EXPECT_EQ(lines[4].text, "XQV (ABC)");
}

// The words of the followed word come from the language asked for, or detected from the
// coded text once it stands; a fixed loader's language otherwise.
TEST(Assistant, FollowsTheLanguageAskedForOrDetected) {
  // "der mann und die frau gehen heute abend mit den kindern in die stadt." shifted by 7,
  // the cursor on "der".
  const std::string coded = testing::Shifted(
      "der mann und die frau gehen heute abend mit den kindern in die stadt.");
  const BoardView view = SolveView(coded, 1);
  // The line of words under the followed word's pattern.
  const auto words = [&](std::string_view code) {
    Assistant assistant;
    assistant.FollowLanguage(code);
    assistant.Lines(view, 30, 25);
    assistant.WaitUntilReady();
    const auto lines = assistant.Lines(view, 30, 25);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].text == "KLY (ABC)") return lines[i + 1].text;
    }
    return std::string("(no followed word)");
  };
  const std::string german = words("");  // detected
  EXPECT_EQ(german.substr(0, 4), "der ") << german;
  EXPECT_EQ(words("de"), german);
  EXPECT_NE(words("en"), german);
  EXPECT_NE(words("es"), german);
}

TEST(Assistant, GivesAHintOnlyWhenAskedAndOnlyForThatBoard) {
  Assistant assistant;
  assistant.WaitUntilReady();
  const BoardView view = SolveView("XQV XQVZ WQV", 1);
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, "Hint: click here");
  assistant.AskHint();
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, "Hint: loading");
  assistant.WaitUntilReady();
  const auto judgement = judge::Judge(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)), std::nullopt);
  ASSERT_TRUE(judgement.hint.has_value());
  const std::string expected = "Hint: " + judge::HintText(*judgement.hint);
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, expected);
  EXPECT_EQ(assistant.Lines(view, 30, 25).back().text, expected);  // stays while the board does
  BoardView moved = view;
  moved.cursor = 2;
  EXPECT_EQ(assistant.Lines(moved, 30, 25).back().text, expected);  // the cells are the same
  BoardView guessed = moved;
  guessed.answer[0] = "a";
  ++guessed.cells_generation;
  EXPECT_EQ(assistant.Lines(guessed, 30, 25).back().text, "Hint: click here");
}

constexpr std::string_view kPlain = testing::kNarvoshi;
using testing::Shifted;

// The view of kPlain coded, in solve mode, with the plain letters of `right` guessed right
// and `from` guessed as the letter at its place in `to`.
BoardView GuessedView(std::string_view right, std::string_view from = "", std::string_view to = "") {
  BoardView view = SolveView(Shifted(kPlain), 1);
  const std::string answers = testing::GuessedAnswers(kPlain, right, from, to);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] != ' ') view.answer[i] = std::string(1, answers[i]);
  }
  // A new board each time, as the program counts its changes.
  static std::uint64_t generation = 0;
  view.cells_generation = ++generation;
  return view;
}

// The true key of kPlain shifted, as if its plain text were kept.
std::optional<puzzles::TrueKey> KeptShiftedKey(const puzzles::TextCells&) {
  puzzles::TrueKey key;
  for (const char c : kPlain) {
    if (c >= 'a' && c <= 'z') key.plain[static_cast<std::size_t>(testing::ShiftedLetter(c) - 'A')] = c;
  }
  return key;
}

std::string HintAfterClick(Assistant& assistant, const BoardView& view) {
  assistant.WaitUntilReady();
  assistant.Lines(view, 30, 25);
  assistant.AskHint();
  assistant.WaitUntilReady();
  return assistant.Lines(view, 30, 25).back().text;
}

// In solve mode the followed word's list starts with the solver's reading of the board
// (with the guesses as locks), in its own colour, once that reading has been made; edit
// mode over the same cells shows the same reading.
TEST(Assistant, ListsTheSolversReadingFirstInSolveMode) {
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  const BoardView view = GuessedView("");
  const std::string coded = Shifted(kPlain);
  const auto solution = solver::Solve(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)), true);
  ASSERT_TRUE(solution.consistent);
  for (const std::string plain : {"never", "put", "off", "tomorrow", "today"}) {
    const std::size_t place = kPlain.find(plain);
    BoardView at = view;
    at.cursor = static_cast<int>(place) + 1;
    assistant.Lines(at, 30, 25);
    assistant.WaitUntilReady();
    const auto lines = assistant.Lines(at, 30, 25);
    const std::string coded_word = coded.substr(place, plain.size());
    ASSERT_EQ(ReadingOf(coded_word, solution.key), plain) << "the solver reads the text right";
    const auto heading = std::find_if(lines.begin(), lines.end(),
                                      [&](const auto& line) { return line.text.starts_with(coded_word + " ("); });
    ASSERT_TRUE(heading != lines.end() && heading + 1 != lines.end()) << coded_word;
    const auto& first = *(heading + 1);
    EXPECT_EQ(first.text.substr(0, plain.size() + 1), plain + " ") << first.text;
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(first.ColourAt(i), kReadingColour) << plain;
    EXPECT_EQ(first.ColourAt(plain.size() + 1), kTextColour) << plain;
  }
  // Edit mode over the same cells: the text has stood since the reading was made.
  BoardView edit = view;
  edit.screen = ProgramScreen::kEdit;
  edit.cursor = static_cast<int>(kPlain.find("tomorrow")) + 1;
  const auto lines = assistant.Lines(edit, 30, 25);
  EXPECT_TRUE(assistant.Ready()) << "nothing more asked for";
  LanguageWords fresh(solver::EnglishLanguage());
  EXPECT_EQ(lines, PanelLines(edit, 30, 25, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, solution.key));
}

// The panel of `view` made afresh, with the solver's key `key` or without one.
std::vector<view::PanelLine> FreshLines(const BoardView& view, const SolverKey& key,
                                        const solver::Language& language = solver::EnglishLanguage()) {
  LanguageWords fresh(language);
  return PanelLines(view, 30, 25, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, key);
}

// The panel of `view`, a German text coded, made afresh in the language the commands find
// for it (German: checked), with the solver's key in that language.
void FreshLinesInGerman(const BoardView& view, std::vector<view::PanelLine>& lines) {
  const solver::BoardReading reading = solver::ReadBoard(CellsOf(view));
  const solver::Detection detection = solver::DetectLanguage(reading);
  ASSERT_NE(detection.language, nullptr);
  ASSERT_EQ(detection.language->code, "de");
  const solver::Language* german = solver::FindLanguage(*detection.language);
  ASSERT_NE(german, nullptr);
  const solver::Solution solution = solver::Solve(*german, reading, true, true);
  ASSERT_EQ(ReadingOf(Shifted("kindern"), solution.key), "kindern") << "the German text it is";
  lines = FreshLines(view, solution.key, *german);
}

// Once the pause has passed, the panel of `view` is the German one made afresh.
void ExpectTheGermanReadingAfterThePause(Assistant& assistant, const BoardView& view) {
  assistant.PassPause();
  assistant.WaitUntilReady();
  std::vector<view::PanelLine> in_german;
  ASSERT_NO_FATAL_FAILURE(FreshLinesInGerman(view, in_german));
  EXPECT_EQ(assistant.Lines(view, 30, 25), in_german);
}

bool ShowsAReading(const std::vector<view::PanelLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const view::PanelLine& line) {
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      if (line.ColourAt(i) == kReadingColour) return true;
    }
    return false;
  });
}

// kPlain coded in edit mode, the cursor on `plain` (its first letter), cells of a new generation.
BoardView EditView(std::string_view plain) {
  BoardView view = GuessedView("");
  view.screen = ProgramScreen::kEdit;
  view.cursor = static_cast<int>(kPlain.find(plain)) + 1;
  return view;
}

// In edit mode the solver reads the board once the coded text has stood for the typing
// pause (here passed by PassPause(), as a dump of the headless run does): until then the
// words come without its reading, then with it first as in solve mode. Moving from word to
// word uses the same reading, asking for nothing; a letter typed over takes it away until
// the pause has passed again, and then it is the new text's.
TEST(Assistant, ListsTheSolversReadingFirstInEditModeOnceTheTextHasStood) {
  const solver::Language& english = solver::EnglishLanguage();
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  const BoardView view = EditView("tomorrow");
  assistant.Lines(view, 30, 25);
  assistant.WaitUntilReady();
  EXPECT_EQ(assistant.Lines(view, 30, 25), FreshLines(view, std::nullopt)) << "before the pause";
  const solver::Solution solution = solver::Solve(english, solver::ReadBoard(CellsOf(view)), true, true);
  ASSERT_TRUE(solution.consistent);
  const std::string coded = Shifted(kPlain);
  for (const std::string plain : {"never", "tomorrow", "today", "what"}) {
    ASSERT_EQ(ReadingOf(coded.substr(kPlain.find(plain), plain.size()), solution.key), plain)
        << "the solver reads the text right";
  }
  assistant.PassPause();
  assistant.WaitUntilReady();
  const auto read = assistant.Lines(view, 30, 25);
  EXPECT_EQ(read, FreshLines(view, solution.key));
  const auto heading = std::find_if(read.begin(), read.end(), [&](const auto& line) {
    return line.text.starts_with(coded.substr(kPlain.find("tomorrow"), 8) + " (");
  });
  ASSERT_TRUE(heading != read.end() && heading + 1 != read.end());
  EXPECT_TRUE((heading + 1)->text.starts_with("tomorrow ")) << (heading + 1)->text;
  EXPECT_EQ((heading + 1)->ColourAt(0), kReadingColour);
  for (const std::string_view plain : {"never", "today", "what", "tomorrow"}) {
    BoardView moved = view;
    moved.cursor = static_cast<int>(kPlain.find(plain)) + 1;
    EXPECT_EQ(assistant.Lines(moved, 30, 25), FreshLines(moved, solution.key)) << plain;
    EXPECT_TRUE(assistant.Ready()) << "moved onto " << plain << ": nothing asked for";
  }
  BoardView typed = view;
  typed.cipher[0] = "Q";
  typed.cells_generation = GuessedView("").cells_generation;
  assistant.Lines(typed, 30, 25);
  assistant.WaitUntilReady();
  EXPECT_EQ(assistant.Lines(typed, 30, 25), FreshLines(typed, std::nullopt)) << "no reading of the text as it was";
  assistant.PassPause();
  assistant.WaitUntilReady();
  const solver::Solution again = solver::Solve(english, solver::ReadBoard(CellsOf(typed)), true, true);
  ASSERT_TRUE(again.consistent);
  EXPECT_EQ(assistant.Lines(typed, 30, 25), FreshLines(typed, again.key));
}

// A reading asked for is never shown for other cells: the pause is passed, and a letter is
// typed over (the same letter or another) at once, while the solver reads the text as it
// was, or once it has read it. Each panel of cells whose pause has not passed has no reading
// in it, before the assistant's thread is done with them and after.
TEST(Assistant, AReadingOfTheTextAsItWasIsNeverShownForTheTextAsItIs) {
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  BoardView view = EditView("tomorrow");
  const std::string coded = Shifted(kPlain);
  for (int step = 0; step < 12; ++step) {
    assistant.Lines(view, 30, 25);
    assistant.PassPause();  // the solver reads these cells on the assistant's thread
    if (step % 4 >= 2) {
      assistant.WaitUntilReady();
      ASSERT_TRUE(ShowsAReading(assistant.Lines(view, 30, 25))) << step;
    }
    BoardView next = view;
    next.cipher[0] = step % 2 == 0 ? "Q" : coded.substr(0, 1);
    next.cells_generation = GuessedView("").cells_generation;
    EXPECT_FALSE(ShowsAReading(assistant.Lines(next, 30, 25))) << step;
    assistant.WaitUntilReady();
    EXPECT_EQ(assistant.Lines(next, 30, 25), FreshLines(next, std::nullopt)) << step;
    view = next;
  }
  // The last text's own reading, once its pause has passed.
  assistant.PassPause();
  assistant.WaitUntilReady();
  const solver::Solution solution = solver::Solve(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)),
                                                  true, true);
  EXPECT_EQ(assistant.Lines(view, 30, 25), FreshLines(view, solution.key));
}

// With a typing pause of its own (the live presenters'), the reading comes once the cells
// have stood that long, unasked, and the assistant is not Ready() until it is there (so that
// a presenter knows to look again). A pause of no length: the test waits for no time.
TEST(Assistant, WithATypingPauseReadsOnceTheCellsHaveStoodThatLong) {
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.SetTypingPause(std::chrono::milliseconds{0});
  std::atomic<int> calls{0};
  assistant.CallWhenReady(CountCall, &calls);
  assistant.WaitUntilReady();
  const BoardView view = EditView("tomorrow");
  assistant.Lines(view, 30, 25);
  assistant.WaitUntilReady();
  const int before = calls.load();
  const solver::Solution solution = solver::Solve(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(view)),
                                                  true, true);
  EXPECT_EQ(assistant.Lines(view, 30, 25), FreshLines(view, solution.key));
  EXPECT_TRUE(assistant.Ready());
  EXPECT_EQ(calls.load(), before) << "nothing more done";
}

// A clock moved on by hand (seconds), for the keys that come faster than the pause.
double hand_seconds = 0;
double HandSeconds() { return hand_seconds; }
// A pause that never passes by itself (PassPause() passes it), and times within it and
// past it on the hand clock.
constexpr std::chrono::hours kLongPause{1};
constexpr double kWithinThePause = 0.5 * 3600;
constexpr double kPastThePause = 2 * 3600;

// While the keys come faster than the typing pause the typed word is not listed at each
// key: under its heading (the word and its pattern as they now stand) the panel says its
// words come once the typing pauses, the rest of the panel as for any key. Once the pause
// has passed the word is listed with the solver's reading first; a key that comes after a
// pause is listed at once, and so is every key where there is no clock.
TEST(Assistant, AWordTypedFasterThanThePauseIsListedOnceTheTypingPauses) {
  const std::string coded = Shifted(kPlain);
  const std::size_t at = kPlain.find("tomorrow");
  const auto typed_over = [&](const BoardView& view, std::size_t cell) {
    BoardView typed = view;
    typed.cipher[cell] = "Q";
    typed.cells_generation = GuessedView("").cells_generation;
    return typed;
  };
  {
    Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
    assistant.SetTypingPause(kLongPause);
    assistant.SetClock(&HandSeconds);
    assistant.WaitUntilReady();
    const BoardView first = EditView("tomorrow");
    EXPECT_EQ(assistant.Lines(first, 30, 25), FreshLines(first, std::nullopt)) << "the first key is listed";
    hand_seconds += kWithinThePause;
    const BoardView typed = typed_over(first, at);  // "tomorrow" coded, its first letter typed over
    const auto lines = assistant.Lines(typed, 30, 25);
    const std::string heading = "Q" + coded.substr(at + 1, 7) + " (ABCBDDBE)";
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const auto& line) { return line.text.starts_with(heading); });
    ASSERT_TRUE(found != lines.end() && found + 2 < lines.end()) << heading;
    EXPECT_EQ((found + 1)->text.substr(0, 25), "listed once typing pauses");
    EXPECT_EQ((found + 1)->text.find_first_not_of(' ', 25), std::string::npos) << (found + 1)->text;
    EXPECT_EQ((found + 2)->text.find_first_not_of(' '), std::string::npos) << "no words listed";
    EXPECT_EQ(lines, PanelLines(typed, 30, 25, nullptr, HintLine{}, Verdict{}, NoWords::kTyping))
        << "the counts and the rest as for any key";
    BoardView moved = typed;
    moved.cursor = static_cast<int>(kPlain.find("never")) + 1;
    hand_seconds += kPastThePause;
    EXPECT_EQ(assistant.Lines(moved, 30, 25),
              PanelLines(moved, 30, 25, nullptr, HintLine{}, Verdict{}, NoWords::kTyping))
        << "a move before the pause has passed: no list";
    assistant.PassPause();
    assistant.WaitUntilReady();
    const solver::Solution solution = solver::Solve(solver::EnglishLanguage(), solver::ReadBoard(CellsOf(typed)),
                                                    true, true);
    ASSERT_TRUE(solution.consistent);
    EXPECT_EQ(assistant.Lines(typed, 30, 25), FreshLines(typed, solution.key)) << "after the pause";
    EXPECT_EQ(assistant.Lines(moved, 30, 25), FreshLines(moved, solution.key)) << "after the pause, moved";
    // The next key, past the pause by the clock, is listed at once; the one after it,
    // within the pause again, waits.
    const BoardView later = typed_over(typed, at + 2);
    EXPECT_EQ(assistant.Lines(later, 30, 25), FreshLines(later, std::nullopt)) << "a key after a pause";
    hand_seconds += kWithinThePause;
    const BoardView fast = typed_over(later, at + 3);
    EXPECT_EQ(assistant.Lines(fast, 30, 25),
              PanelLines(fast, 30, 25, nullptr, HintLine{}, Verdict{}, NoWords::kTyping))
        << "a key within the pause";
  }
  {
    // Without a clock no key is judged fast: each is listed at once.
    Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
    assistant.SetTypingPause(kLongPause);
    assistant.WaitUntilReady();
    const BoardView first = EditView("tomorrow");
    assistant.Lines(first, 30, 25);
    const BoardView typed = typed_over(first, at);
    EXPECT_EQ(assistant.Lines(typed, 30, 25), FreshLines(typed, std::nullopt));
  }
  {
    // The language is not found again at the keys typed fast: the reading finds it, as the
    // commands do, for the text as it stands.
    const std::string plain = "der mann und die frau gehen heute abend mit den kindern in die stadt.";
    Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
    assistant.FollowLanguage("");
    assistant.SetTypingPause(kLongPause);
    assistant.SetClock(&HandSeconds);
    const auto edit_view = [&](std::string_view text) {
      BoardView view = SolveView(Shifted(text), 1);
      view.screen = ProgramScreen::kEdit;
      view.cursor = static_cast<int>(plain.find("kindern")) + 1;
      view.cells_generation = GuessedView("").cells_generation;
      return view;
    };
    assistant.WaitUntilReady();
    assistant.Lines(edit_view(plain.substr(0, plain.find(" in die"))), 30, 25);
    hand_seconds += kWithinThePause;
    const BoardView typed = edit_view(plain);
    assistant.Lines(typed, 30, 25);
    ExpectTheGermanReadingAfterThePause(assistant, typed);
  }
}

// A text typed key by key onto an empty board (letters extending the last word, gaps,
// punctuation, an attribution after "--") is read at each key as ReadBoard reads it:
// every panel is the one made afresh, and at every fifth key the solver's reading, made of
// the board as the assistant read it, is the one made of the board read whole.
TEST(Assistant, ATextTypedKeyByKeyIsReadAsAfresh) {
  const solver::Language& english = solver::EnglishLanguage();
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  const std::string coded = Shifted("never put off till tomorrow what you can do today -- narvoshi's.");
  BoardView view = SolveView(coded, 1);
  view.screen = ProgramScreen::kEdit;
  for (auto& cell : view.cipher) cell = " ";
  for (auto& cell : view.answer) cell = " ";
  view.cursor = 0;
  ++view.cells_generation;
  assistant.Lines(view, 30, 25);
  for (std::size_t i = 0; i < coded.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    view.cipher[i] = std::string(1, coded[i]);
    view.cursor = static_cast<int>(i) + 1;
    ++view.cells_generation;
    assistant.Lines(view, 30, 25);
    SolverKey key;
    if (i % 5 == 4) {
      assistant.PassPause();
      const solver::Solution solution = solver::Solve(english, solver::ReadBoard(CellsOf(view)), true, true);
      if (solution.consistent) key = solution.key;
    }
    assistant.WaitUntilReady();
    LanguageWords fresh(english);
    ASSERT_EQ(assistant.Lines(view, 30, 25),
              PanelLines(view, 30, 25, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, key));
  }
}

// Every part of a board's reading, for a failure's message.
std::string Described(const solver::BoardReading& reading) {
  std::string text;
  for (const solver::CodedWord& word : reading.words) {
    text += word.text + "@";
    for (const int cell : word.cells) text += std::to_string(cell) + ",";
    text += std::string(word.after_break ? " break" : "") + (word.in_attribution ? " attribution" : "") +
            (word.before_full_stop ? " stop" : "") + "\n";
  }
  text += "counts";
  for (const int count : reading.counts) text += " " + std::to_string(count);
  text += "\nguesses ";
  for (const char guess : reading.guesses) text += guess ? guess : '.';
  text += "\nunclear " + std::string(reading.unclear.begin(), reading.unclear.end()) + "\ncells";
  for (const int word : reading.word_of_cell) text += " " + std::to_string(word);
  return text;
}

// The board as the assistant reads it, key by key (the words it extends or patches in
// place, or reads again), is at every key the board ReadBoard reads from the same cells:
// texts typed letter by letter onto an empty board (with and without guesses in their
// answer cells, in both cases of letters, with full stops, joiners, digits, an attribution,
// words across rows and one in the last cell), then the edits after them: the last letter
// deleted and typed back, letters pasted at once, a word after a gap and a gap filled, a
// separator typed over, the cursor moved back into the text and a letter typed there.
TEST(Assistant, TheBoardTypedKeyByKeyIsReadAsReadBoardReadsIt) {
  std::string filling = "a stitch in time saves nine, and a penny saved is a penny earned; so waste not, want not";
  while (filling.size() < kBoardCells) filling += " ever";
  filling.resize(kBoardCells);
  filling.replace(kBoardCells - 3, 3, " xy");  // a word ending in the last cell
  const struct {
    std::string plain;
    bool guessed;    // the answer cells hold their plain letters (one of them guessed wrong)
    bool lowercase;  // the coded letters typed in lower case
  } cases[] = {
      {std::string(kPlain), false, false},
      {std::string(kPlain), true, false},
      {"never put off till tomorrow what you can do today. -- narvoshi", false, false},
      {"don't look-alike x-ray 'tis rock'n'roll -- a. b. smith", true, true},
      {"in 1984 we met at 10:30 -- orwell, mostly.", false, true},
      {"we -- they -- you", true, false},
      {"so it goes --", false, false},
      {filling, true, false},
      {filling, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain + (c.guessed ? ", guessed" : "") + (c.lowercase ? ", in lower case" : ""));
    Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
    assistant.WaitUntilReady();
    std::string coded = Shifted(c.plain);
    if (c.lowercase) {
      for (char& letter : coded) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    BoardView view = SolveView("", 1);
    view.screen = ProgramScreen::kEdit;
    if (c.guessed) {
      for (std::size_t i = 0; i < c.plain.size(); ++i) view.answer[i] = std::string(1, c.plain[i]);
      view.answer[c.plain.find('e')] = "q";  // e guessed two ways: unclear
    }
    std::uint64_t generation = 1;
    const auto check = [&](const std::string& what) {
      view.cells_generation = ++generation;
      assistant.Lines(view, 30, 25);
      const solver::BoardReading want = solver::ReadBoard(CellsOf(view));
      ASSERT_TRUE(assistant.BoardAsRead() == want) << what << "\nread:\n"
                                                   << Described(assistant.BoardAsRead()) << "\nReadBoard:\n"
                                                   << Described(want);
    };
    const auto type = [&](std::size_t cell, std::string text) {
      view.cipher[cell] = std::move(text);
      view.cursor = static_cast<int>(std::min<std::size_t>(cell + 1, kBoardCells - 1)) + 1;
    };
    check("the empty board");
    for (std::size_t i = 0; i < coded.size(); ++i) {
      type(i, std::string(1, coded[i]));
      ASSERT_NO_FATAL_FAILURE(check("typed " + std::to_string(i)));
    }
    const std::size_t n = coded.size();
    const std::size_t last = n - 1;
    type(last, " ");
    ASSERT_NO_FATAL_FAILURE(check("the last cell deleted"));
    type(last, std::string(1, coded[last]));
    ASSERT_NO_FATAL_FAILURE(check("and typed back"));
    // Before a full stop or an attribution's last separator, where the text ends in one.
    const std::size_t last_letter = c.plain.find_last_of("abcdefghijklmnopqrstuvwxyz");
    type(last_letter, " ");
    ASSERT_NO_FATAL_FAILURE(check("the last letter deleted"));
    type(last_letter, std::string(1, coded[last_letter]));
    type(0, "J");
    ASSERT_NO_FATAL_FAILURE(check("and typed back, the first letter typed over at once"));
    type(last_letter, " ");
    ASSERT_NO_FATAL_FAILURE(check("the last letter deleted again"));
    type(last_letter, std::string(1, coded[last_letter]));
    type(0, " ");
    ASSERT_NO_FATAL_FAILURE(check("and typed back, the first letter deleted at once"));
    if (n + 6 <= kBoardCells) {
      type(n, "K");
      type(n + 1, "L");
      type(n + 2, "M");
      ASSERT_NO_FATAL_FAILURE(check("three letters pasted after the last"));
      type(n + 4, "Z");
      ASSERT_NO_FATAL_FAILURE(check("a word after a gap"));
      type(n + 5, "z");
      ASSERT_NO_FATAL_FAILURE(check("a letter after it"));
      type(n + 3, "Q");
      ASSERT_NO_FATAL_FAILURE(check("the gap filled"));
      type(n + 5, " ");
      ASSERT_NO_FATAL_FAILURE(check("a letter before the last cell deleted"));
    }
    const std::size_t separator = c.plain.find_first_of(".,;:-'0123456789");
    if (separator != std::string::npos) {
      type(separator, "K");
      ASSERT_NO_FATAL_FAILURE(check("a separator typed over"));
      type(separator, "12");
      ASSERT_NO_FATAL_FAILURE(check("a long cell typed over it"));
    }
    const std::size_t gap = c.plain.find(' ');
    view.cursor = static_cast<int>(gap) + 1;
    ASSERT_NO_FATAL_FAILURE(check("the cursor moved back"));
    type(gap, "W");
    ASSERT_NO_FATAL_FAILURE(check("a gap inside the text typed over"));
    if (view.cipher[kBoardCells - 1] == " ") {
      type(kBoardCells - 1, "X");
      ASSERT_NO_FATAL_FAILURE(check("a letter in the last cell"));
      type(kBoardCells - 2, "Y");
      ASSERT_NO_FATAL_FAILURE(check("and one before it"));
    }
  }
}

// After the pause the text is read in the language the companion commands find for it
// (solver::DetectLanguage): a German text's reading, and its words, are German.
TEST(Assistant, ReadsATextTypedInTheLanguageTheCommandsFind) {
  const std::string plain = "der mann und die frau gehen heute abend mit den kindern in die stadt.";
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.FollowLanguage("");
  BoardView view = SolveView(Shifted(plain), 1);
  view.screen = ProgramScreen::kEdit;
  view.cursor = static_cast<int>(plain.find("kindern")) + 1;
  view.cells_generation = 1;
  assistant.WaitUntilReady();
  assistant.Lines(view, 30, 25);
  ExpectTheGermanReadingAfterThePause(assistant, view);
}

// kPlain's true key, kept with the language of a puzzle made in German.
std::optional<puzzles::TrueKey> KeptShiftedKeyInGerman(const puzzles::TextCells& cipher) {
  std::optional<puzzles::TrueKey> key = KeptShiftedKey(cipher);
  key->language = "de";
  return key;
}

// A board whose plain text was kept with a language is read in that language, at a key and
// after the pause, as the companion commands read it, though its coded text alone reads as
// another (kPlain, English); a language asked for (--language) goes first.
TEST(Assistant, ReadsABoardInTheLanguageKeptWithItsPlainText) {
  const solver::Language* german = solver::FindLanguage(*solver::FindLanguageName("de"));
  ASSERT_NE(german, nullptr);
  const BoardView view = EditView("tomorrow");
  const solver::BoardReading reading = solver::ReadBoard(CellsOf(view));
  ASSERT_EQ(solver::DetectLanguage(reading).language->code, "en") << "its coded text alone";
  const auto lines_of = [&](Assistant& assistant, std::string_view asked) {
    assistant.FollowLanguage(asked);
    assistant.WaitUntilReady();
    assistant.Lines(view, 30, 25);
    assistant.WaitUntilReady();
    std::vector<std::vector<view::PanelLine>> lines{assistant.Lines(view, 30, 25)};
    assistant.PassPause();
    assistant.WaitUntilReady();
    lines.push_back(assistant.Lines(view, 30, 25));
    return lines;
  };
  const auto fresh = [&](const solver::Language& language) {
    const solver::Solution solution = solver::Solve(language, reading, true, true);
    return std::vector{FreshLines(view, std::nullopt, language),
                       FreshLines(view, solution.consistent ? SolverKey(solution.key) : std::nullopt, language)};
  };
  Assistant kept(&solver::FindEnglishLanguage, &KeptShiftedKeyInGerman);
  const auto in_german = fresh(*german);
  EXPECT_EQ(lines_of(kept, ""), in_german) << "at the key, and after the pause";
  Assistant detected(&solver::FindEnglishLanguage, &NoKeptKey);
  const auto in_english = fresh(solver::EnglishLanguage());
  EXPECT_EQ(lines_of(detected, ""), in_english) << "nothing kept: detected";
  EXPECT_NE(in_english, in_german) << "the two readings tell the languages apart";
  Assistant asked(&solver::FindEnglishLanguage, &KeptShiftedKeyInGerman);
  EXPECT_EQ(lines_of(asked, "en"), in_english) << "asked for";
}

// The lists the assistant's thread makes with the solver's reading stand for the program's
// own only for the board they were made of: across guesses added, changed and taken back,
// moves from word to word and panels of other sizes, every panel is the one made afresh
// from the board, a dictionary of its own and the solver's reading.
// The panel's reading is the key `wordloom solve` prints: where the search goes astray and
// the doubt's climbs come upon a more likely key, that key, not the search's.
TEST(Assistant, ReadsTheBoardWithTheKeyTheDoubtFinds) {
  const solver::Language& english = solver::EnglishLanguage();
  const std::string plain =
      "you ask what a nice girl will do? she won't give an inch, but she won't say no. -- marcus valerius martialis";
  const std::string coded = Shifted(plain);
  const BoardView view = SolveView(coded, static_cast<int>(plain.find("girl")) + 1);
  const solver::BoardReading reading = solver::ReadBoard(CellsOf(view));
  const solver::Solution searched = solver::Solve(english, reading, true, false);
  const solver::Solution solved = solver::Solve(english, reading, true, true);
  ASSERT_TRUE(searched.consistent && solved.consistent);
  ASSERT_NE(ReadingOf(coded.substr(plain.find("girl"), 4), searched.key), "girl") << "the search alone goes astray";
  ASSERT_EQ(ReadingOf(coded.substr(plain.find("girl"), 4), solved.key), "girl");
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  assistant.Lines(view, 30, 25);
  assistant.WaitUntilReady();
  EXPECT_EQ(assistant.Lines(view, 30, 25), FreshLines(view, solved.key));
}

TEST(Assistant, ListsMadeWithTheReadingAreThoseMadeAfresh) {
  const solver::Language& english = solver::EnglishLanguage();
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  struct Step {
    std::string_view right, from, to;
  };
  const Step steps[] = {{"", "", ""},      {"t", "", ""},    {"to", "", ""},  {"tor", "", ""},
                        {"tor", "a", "e"}, {"to", "a", "e"}, {"tol", "", ""}, {"tol", "w", "x"}};
  const std::pair<int, int> sizes[] = {{30, 25}, {30, 12}, {80, 40}, {30, 8}};
  const std::string coded = Shifted(kPlain);
  std::size_t marked = 0;
  for (const Step& step : steps) {
    const BoardView view = GuessedView(step.right, step.from, step.to);
    const solver::Solution solution = solver::Solve(english, solver::ReadBoard(CellsOf(view)), true, true);
    const SolverKey key = solution.consistent ? SolverKey(solution.key) : std::nullopt;
    LanguageWords fresh(english);
    for (const std::string_view plain : {"never", "tomorrow", "put", "today", "never", "narvoshi"}) {
      BoardView at = view;
      at.cursor = static_cast<int>(kPlain.find(plain)) + 1;
      for (const auto& [columns, rows] : sizes) {
        // Before the reading is there the words come without it, or already with it.
        const auto early = assistant.Lines(at, columns, rows);
        const auto expected = PanelLines(at, columns, rows, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, key);
        if (early != expected) {
          ASSERT_EQ(early,
                    PanelLines(at, columns, rows, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, std::nullopt))
              << "guessed " << step.right << " and " << step.from << " as " << step.to << ", at " << plain;
        }
        assistant.WaitUntilReady();
        const auto got = assistant.Lines(at, columns, rows);
        ASSERT_EQ(got, expected) << "guessed " << step.right << " and " << step.from << " as " << step.to
                                 << ", at " << plain << ", " << columns << " x " << rows;
        for (const auto& line : got) marked += line.ColourAt(0) == kReadingColour ? 1 : 0;
      }
    }
  }
  EXPECT_GT(marked, 0u) << "the solver's reading was listed first somewhere";
}

// Prepare() asks for all the work the lines need: once it is done, the first lines asked
// for are whole (the solver's reading first), with nothing more to wait for.
TEST(Assistant, PreparedLinesNeedNoSecondLook) {
  const solver::Language& english = solver::EnglishLanguage();
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  std::size_t marked = 0;
  for (const std::string_view right : {"", "t", "to", "tor"}) {
    const BoardView view = GuessedView(right);
    const solver::Solution solution = solver::Solve(english, solver::ReadBoard(CellsOf(view)), true, true);
    const SolverKey key = solution.consistent ? SolverKey(solution.key) : std::nullopt;
    for (const std::string_view plain : {"never", "tomorrow"}) {
      BoardView at = view;
      at.cursor = static_cast<int>(kPlain.find(plain)) + 1;
      assistant.Prepare(at, 30, 25);
      assistant.WaitUntilReady();
      LanguageWords fresh(english);
      const auto lines = assistant.Lines(at, 30, 25);
      EXPECT_TRUE(assistant.Ready()) << right << ", at " << plain;
      ASSERT_EQ(lines, PanelLines(at, 30, 25, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, key))
          << right << ", at " << plain;
      for (const auto& line : lines) marked += line.ColourAt(0) == kReadingColour ? 1 : 0;
    }
  }
  EXPECT_GT(marked, 0u) << "the solver's reading was listed first somewhere";
}

// Typed a character at a time in edit mode, with the language found from the text: once
// the assistant is ready, every panel is the one made afresh from the board in the
// language detected by its shapes for the text as it then stands (a key never waits for a
// solve), though the language changes as the
// text grows (English for the first words, German once more of it is there) and the typed
// word's list is made on the assistant's thread. Then moves back to earlier words, and
// a letter typed over.
TEST(Assistant, PanelsTypedInEditModeAreThoseMadeAfreshInTheLanguageDetected) {
  const std::string coded = Shifted(
      "der mann und die frau gehen heute abend mit den kindern in die stadt, weil es regnet.");
  Assistant assistant;
  assistant.FollowLanguage("");
  std::map<const solver::LanguageName*, std::shared_ptr<const solver::CandidateIndex>> indexes;
  std::set<std::string_view> languages_seen;
  BoardView view = SolveView("", 1);
  view.screen = ProgramScreen::kEdit;
  const auto check = [&](const std::string& what) {
    SCOPED_TRACE(what);
    assistant.Lines(view, 30, 25);
    assistant.WaitUntilReady();
    const auto got = assistant.Lines(view, 30, 25);
    const solver::BoardReading reading = solver::ReadBoard(CellsOf(view));
    const solver::Detection detection = solver::DetectLanguageByShapes(reading);
    const solver::LanguageName& name = detection.language ? *detection.language : solver::kLanguages[0];
    const solver::Language* table = solver::FindLanguage(name);
    ASSERT_NE(table, nullptr) << name.name;
    auto& index = indexes[&name];
    if (!index) index = std::make_shared<const solver::CandidateIndex>(*table);
    LanguageWords fresh(*table, index);
    ASSERT_EQ(got, PanelLines(view, 30, 25, &fresh, HintLine{})) << "in " << name.name;
    languages_seen.insert(name.code);
  };
  for (std::size_t i = 0; i < coded.size(); ++i) {
    view.cipher[i] = std::string(1, coded[i]);
    view.cursor = static_cast<int>(i) + 2;
    ++view.cells_generation;
    check("typed " + coded.substr(0, i + 1));
  }
  for (const int cell : {1, 6, 20, 40, 0}) {
    view.cursor = cell + 1;
    check("the cursor on cell " + std::to_string(cell));
  }
  view.cipher[5] = "Q";
  view.cursor = 7;
  ++view.cells_generation;
  check("a letter typed over");
  EXPECT_TRUE(languages_seen.contains("en")) << "the short text starts in English";
  EXPECT_TRUE(languages_seen.contains("de")) << "the whole text is German";
}

// Letters typed over letters leave the words where they stand, and the assistant reads
// only the letters changed: every panel after each change (one cell, several at once, a
// cell with a guess, case alone, and then changes that do move words: a letter typed over
// a gap, a gap over a letter, a joiner) is the one made afresh from the board, in edit
// and in solve mode.
TEST(Assistant, LettersTypedOverLettersAreReadAsAfresh) {
  const solver::Language& english = solver::EnglishLanguage();
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  const std::string coded = Shifted(kPlain);
  BoardView view = SolveView(coded, 1);
  const std::string answers = testing::GuessedAnswers(kPlain, "to", "", "");
  for (std::size_t i = 0; i < answers.size(); ++i) view.answer[i] = std::string(1, answers[i]);
  // Each step: the cells given new texts, and the cursor after them.
  struct Step {
    std::vector<std::pair<int, std::string>> cells;
    int cursor;
  };
  const std::vector<Step> steps = {
      {{{1, "Q"}}, 3},                          // a letter of "never" typed over
      {{{0, "Q"}, {2, "Q"}, {4, "Z"}}, 6},      // three letters of it at once
      {{{10, "B"}}, 12},                        // a letter with a guess ("off")
      {{{1, "q"}}, 3},                          // case alone
      {{{15, "C"}, {16, "C"}, {17, "D"}}, 19},  // "till" made a word of other letters
      {{{5, "K"}}, 7},                          // a gap typed over: two words made one
      {{{7, "K"}}, 9},                          // and a letter of the word made so
      {{{2, " "}}, 4},                          // a letter made a gap: a word split
      {{{3, "'"}}, 5},                          // a joiner inside a word
      {{{4, "W"}}, 6},                          // a letter beside the joiner
      {{{20, "X"}, {21, " "}}, 23},             // a letter and a gap at once
      {{{22, "X"}}, 24},                        // and a letter over a letter after it
  };
  for (const ProgramScreen screen : {ProgramScreen::kEdit, ProgramScreen::kSolve}) {
    // The board as it starts, read whole once, and then each step read from the one before.
    for (std::size_t i = 0; i < coded.size(); ++i) view.cipher[i] = std::string(1, coded[i]);
    ++view.cells_generation;
    assistant.Lines(view, 30, 25);
    for (std::size_t s = 0; s < steps.size(); ++s) {
      SCOPED_TRACE("step " + std::to_string(s) +
                   (screen == ProgramScreen::kEdit ? " in edit mode" : " in solve mode"));
      view.screen = screen;
      for (const auto& [cell, text] : steps[s].cells) view.cipher[static_cast<std::size_t>(cell)] = text;
      view.cursor = steps[s].cursor;
      ++view.cells_generation;
      assistant.Lines(view, 30, 25);
      assistant.WaitUntilReady();
      const auto got = assistant.Lines(view, 30, 25);
      const solver::Solution solution = solver::Solve(english, solver::ReadBoard(CellsOf(view)), true, true);
      const SolverKey key = screen == ProgramScreen::kSolve && solution.consistent ? SolverKey(solution.key)
                                                                                   : std::nullopt;
      LanguageWords fresh(english);
      ASSERT_EQ(got, PanelLines(view, 30, 25, &fresh, HintLine{}, Verdict{}, NoWords::kLoading, key));
    }
  }
}

// After a wrong guess the hint corrects it, for a kept plain text and for the solver alike:
// t, o and r right, a guessed as e.
TEST(Assistant, TheHintCorrectsAWrongGuessFirst) {
  const BoardView view = GuessedView("tor", "a", "e");
  const std::string expected = std::string("Hint: ") + testing::ShiftedLetter('a') + " = a, not e";
  Assistant kept(&solver::FindEnglishLanguage, &KeptShiftedKey);
  EXPECT_EQ(HintAfterClick(kept, view), expected);
  Assistant imported(&solver::FindEnglishLanguage, &NoKeptKey);
  EXPECT_EQ(HintAfterClick(imported, view), expected);
}

// With a kept plain text every letter is judged by it: all right is solved, one wrong
// guess (d as b) is corrected.
TEST(Assistant, AKeptPlainTextIsExact) {
  const BoardView view = GuessedView("acdefhilmnoprstuvwy");
  Assistant kept(&solver::FindEnglishLanguage, &KeptShiftedKey);
  kept.WaitUntilReady();
  kept.Lines(view, 30, 25);
  kept.WaitUntilReady();
  EXPECT_EQ(kept.Lines(view, 30, 25).front().text, "Solved!");
  const BoardView wrong = GuessedView("acefhilmnoprstuvwy", "d", "b");
  kept.Lines(wrong, 30, 25);
  kept.WaitUntilReady();
  EXPECT_EQ(kept.Lines(wrong, 30, 25).front().text, "Guessed 19 of 19 letters");
  EXPECT_EQ(HintAfterClick(kept, wrong), std::string("Hint: ") + testing::ShiftedLetter('d') + " = d, not b");
}

double FakeSeconds() {
  static double now = 1000;
  return now += 65;  // each look is 65 seconds after the one before
}

TEST(Assistant, SaysSolvedOnceEveryLetterIsRightWithTheTimeWhereThereIsAClock) {
  Assistant assistant(&solver::FindEnglishLanguage, &NoKeptKey);
  assistant.WaitUntilReady();
  EXPECT_EQ(assistant.Lines(GuessedView("acdefhilmnoprstuvy"), 30, 25).front().text, "Guessed 18 of 19 letters");
  const BoardView solved = GuessedView("acdefhilmnoprstuvwy");
  assistant.Lines(solved, 30, 25);
  assistant.WaitUntilReady();
  const auto judged = assistant.Lines(solved, 30, 25);
  EXPECT_EQ(judged.front().text, "Solved!") << "no clock, no time (the headless run)";
  EXPECT_EQ(judged.back().text, "Hint: click here");
  // One letter wrong: not solved.
  const BoardView wrong = GuessedView("acdefhilmnoprstuvy", "w", "b");
  assistant.Lines(wrong, 30, 25);
  assistant.WaitUntilReady();
  EXPECT_EQ(assistant.Lines(wrong, 30, 25).front().text, "Guessed 19 of 19 letters");

  Assistant timed(&solver::FindEnglishLanguage, &NoKeptKey);
  timed.SetClock(&FakeSeconds);
  timed.WaitUntilReady();
  timed.Lines(solved, 30, 25);  // the coded text appears: the clock starts
  timed.WaitUntilReady();
  EXPECT_EQ(timed.Lines(solved, 30, 25).front().text, "Solved! in 1:05");
}

}  // namespace
}  // namespace wordloom::assist
