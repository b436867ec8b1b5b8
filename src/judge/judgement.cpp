#include "judge/judgement.h"

#include <algorithm>

#include "puzzles/true_answers.h"
#include "solver/patristocrat.h"

namespace wordloom::judge {

namespace {

bool IsUnclear(const solver::BoardReading& reading, std::size_t coded) {
  return std::find(reading.unclear.begin(), reading.unclear.end(), static_cast<char>('A' + coded)) !=
         reading.unclear.end();
}
}  // namespace

Judgement JudgeByKept(const solver::BoardReading& reading, const puzzles::TrueKey& key) {
  Judgement judgement;
  judgement.kept = true;
  judgement.reading.consistent = true;
  judgement.reading.key = key.plain;
  int letters = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0 || key.plain[c] == 0) continue;
    judgement.reading.doubt.margin[c] = solver::kNoRival;
    judgement.reading.doubt.confidence[c] = 1.0;
    ++letters;
    const char guess = reading.guesses[c];
    if (guess == 0) {
      ++judgement.to_go;
    } else if (guess == key.plain[c]) {
      ++judgement.right;
    } else {
      judgement.wrong[c] = true;
      judgement.correction[c] = key.plain[c];
      ++judgement.wrong_count;
    }
  }
  judgement.solved = letters > 0 && judgement.right == letters;
  if (const auto hint = puzzles::NextTrueHint(key, {reading.counts, reading.guesses, reading.unclear})) {
    judgement.hint = Correction{hint->coded, hint->plain, hint->replaced_guess, hint->replaces_unclear};
  }
  return judgement;
}

Judgement Judge(const solver::Language& language, const solver::BoardReading& reading,
                const std::optional<puzzles::TrueKey>& kept, double margin, const solver::LetterStatistics* groups) {
  if (kept) return JudgeByKept(reading, *kept);
  Judgement judgement;
  // A text in groups of five is read by its letters, weighed by the words they divide into.
  const auto solve = [&](bool locks) {
    return groups ? solver::SolvePatristocrat(*groups, reading, locks, &language)
                  : solver::Solve(language, reading, locks, false);
  };
  const auto score = [&](const std::array<char, 26>& key) {
    return groups ? solver::ScorePatristocrat(*groups, reading, key, &language)
                  : solver::ScoreKey(language, reading, key);
  };
  judgement.reading = solve(true);
  // Without guesses the reading is free already (the letters' search is the same with no
  // locks as with none kept).
  const bool guessed = std::any_of(reading.guesses.begin(), reading.guesses.end(), [](char g) { return g != 0; });
  const solver::Solution free = groups && !guessed ? judgement.reading : solve(false);
  judgement.free_key = free.key;
  judgement.consistent = judgement.reading.consistent;
  judgement.conflicts = judgement.reading.conflicts;

  // Guesses the free reading puts otherwise; suspect when the reading that keeps them is
  // clearly less likely (or no key keeps them at all).
  bool any_disagree = false;
  int letters = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0) continue;
    ++letters;
    if (reading.guesses[c] != 0 && reading.guesses[c] != free.key[c]) any_disagree = true;
  }
  bool suspect = false;
  if (any_disagree) {
    if (!judgement.consistent) {
      suspect = true;
    } else {
      judgement.doubt = score(free.key) - score(judgement.reading.key);
      suspect = judgement.doubt > margin;
    }
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0) continue;
    const char guess = reading.guesses[c];
    if (guess == 0) {
      ++judgement.to_go;
    } else if (suspect && guess != free.key[c]) {
      judgement.wrong[c] = true;
      judgement.correction[c] = free.key[c];
      ++judgement.wrong_count;
    } else {
      ++judgement.right;
    }
  }
  if (!judgement.consistent) return judgement;

  // How sure the reading is of each letter, its guesses too: judged with nothing locked,
  // against the keys one step away, the solve's other readings and the free reading.
  std::vector<solver::PlainKey> rivals = judgement.reading.alternatives;
  rivals.push_back(free.key);
  rivals.insert(rivals.end(), free.alternatives.begin(), free.alternatives.end());
  judgement.reading.doubt = groups ? solver::PatristocratDoubt(*groups, reading, judgement.reading.key, rivals,
                                                               &language)
                                   : solver::DoubtOf(language, reading, judgement.reading.key, rivals);
  // The doubt may come upon a key more likely than the solve's (the search went astray):
  // that key is the reading, as Solve() with its doubt has it.
  for (int round = 0; !groups && round < solver::kHigherKeyRounds; ++round) {
    const auto higher = solver::HigherKey(language, reading, judgement.reading.key, judgement.reading.doubt);
    if (!higher) break;
    rivals.insert(rivals.begin(), judgement.reading.key);
    judgement.reading.key = *higher;
    judgement.reading.doubt = solver::DoubtOf(language, reading, judgement.reading.key, rivals);
  }

  // Solved: every letter guessed, nothing suspect, and no letter of the guesses unsure.
  if (letters > 0 && judgement.to_go == 0 && judgement.wrong_count == 0) {
    judgement.solved = true;
    for (std::size_t c = 0; c < 26; ++c) {
      if (reading.counts[c] > 0 && judgement.reading.doubt.unsure[c]) judgement.solved = false;
    }
    return judgement;
  }

  // A suspect guess's correction first, the most frequent coded letter first.
  int best_count = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    if (!judgement.wrong[c] || reading.counts[c] <= best_count) continue;
    best_count = reading.counts[c];
    judgement.hint = Correction{static_cast<char>('A' + c), free.key[c], reading.guesses[c], false};
  }
  if (judgement.hint) return judgement;
  if (const auto hint = solver::HintFrom(reading, judgement.reading.key, judgement.reading.doubt)) {
    const auto c = static_cast<std::size_t>(hint->coded - 'A');
    judgement.hint = Correction{hint->coded, hint->plain, 0, IsUnclear(reading, c),
                                judgement.reading.doubt.unsure[c]};
  }
  return judgement;
}

std::string CheckLine(const Judgement& judgement) {
  if (judgement.solved) return "Solved!";
  return std::to_string(judgement.right) + (judgement.kept ? " right, " : " agree, ") +
         std::to_string(judgement.wrong_count) + (judgement.kept ? " wrong, " : " disagree, ") +
         std::to_string(judgement.to_go) + " to go";
}

std::string HintText(const Correction& correction) {
  std::string text = std::string(1, correction.coded) + " = " + correction.plain;
  if (correction.replaced_guess != 0) text += std::string(", not ") + correction.replaced_guess;
  if (correction.unsure) text += " (unsure)";
  return text;
}

}  // namespace wordloom::judge
