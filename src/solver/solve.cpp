#include "solver/solve.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "solver/solve_score.h"
#include "solver/solve_search.h"
#include "solver/solve_units.h"

// A solve in three stages: the text's units (solve_units.h), the search for the most
// likely key (solve_search.h), and the measure it maximises (solve_score.h). Here: the
// locks from the guesses, the refined keys, and each letter's confidence.

namespace wordloom::solver {

namespace {

using solving::Key;

// How many of the beam's best keys (completed) are refined by hill climbing.
constexpr std::size_t kRefinedKeys = 4;

Key ToKey(const std::array<char, 26>& letters) {
  Key key;
  for (std::size_t c = 0; c < 26; ++c) key[c] = letters[c] ? static_cast<std::int8_t>(letters[c] - 'a') : -1;
  return key;
}

Key NoLocks() {
  Key locks;
  locks.fill(-1);
  return locks;
}

// The pairs of coded letters that share a guess, as "Q=e and X=e".
std::vector<std::string> SharedGuesses(const BoardReading& reading) {
  std::vector<std::string> conflicts;
  for (std::size_t a = 0; a < 26; ++a) {
    for (std::size_t b = a + 1; b < 26; ++b) {
      const char g = reading.guesses[a];
      if (g != 0 && g == reading.guesses[b]) {
        conflicts.push_back(std::string(1, static_cast<char>('A' + a)) + "=" + g + " and " +
                            static_cast<char>('A' + b) + "=" + g);
      }
    }
  }
  return conflicts;
}

}  // namespace

Solution Solve(const Language& language, const BoardReading& reading, bool keep_guesses_as_locks) {
  Solution solution;
  Key locks = NoLocks();
  if (keep_guesses_as_locks) {
    solution.conflicts = SharedGuesses(reading);
    if (!solution.conflicts.empty()) return solution;
    for (std::size_t c = 0; c < 26; ++c) {
      if (reading.guesses[c] != 0 && reading.counts[c] > 0) locks[c] = static_cast<std::int8_t>(reading.guesses[c] - 'a');
    }
  }
  solution.consistent = true;
  const solving::Text text = solving::ReadUnits(reading);
  const std::uint32_t letters = text.letters;
  if (letters == 0) return solution;
  solving::Scorer scorer(language, text, locks);
  solving::Search search(language, text, scorer, locks);

  std::vector<std::pair<Key, double>> ranked;
  for (const Key& key : search.Beam()) {
    const Key full = search.Complete(key);
    ranked.emplace_back(full, scorer.Score(full));
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (ranked.size() > kRefinedKeys) ranked.resize(kRefinedKeys);
  for (auto& [key, score] : ranked) std::tie(key, score) = search.Climb(key);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const auto& [best, best_score] = ranked.front();

  // Confidence: how much better the key is than the best key that reads the letter
  // otherwise, among the neighbouring keys and the other refined keys.
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(letters & (1u << c))) continue;
    solution.key[i] = static_cast<char>('a' + best[i]);
    if (locks[i] >= 0) {
      solution.confidence[i] = 1.0;
      continue;
    }
    double rival = -1e300;
    solving::ForEachNeighbour(text, locks, best, c, [&](const Key& other) { rival = std::max(rival, scorer.Score(other)); });
    for (const auto& [other, score] : ranked) {
      if (other[i] != best[i]) rival = std::max(rival, score);
    }
    solution.confidence[i] = rival < -1e299 ? 1.0 : 1.0 / (1.0 + std::exp(rival - best_score));
  }
  return solution;
}

double ScoreKey(const Language& language, const BoardReading& reading, const std::array<char, 26>& key) {
  const solving::Text text = solving::ReadUnits(reading);
  solving::Scorer scorer(language, text, NoLocks());
  return scorer.Score(ToKey(key));
}

std::array<double, 26> KeyConfidence(const Language& language, const BoardReading& reading,
                                     const std::array<char, 26>& key, const std::array<char, 26>& rival) {
  const solving::Text text = solving::ReadUnits(reading);
  const Key locks = NoLocks();
  solving::Scorer scorer(language, text, locks);
  const Key full = ToKey(key), other = ToKey(rival);
  const double score = scorer.Score(full);
  const double rival_score = scorer.Score(other);
  std::array<double, 26> confidence{};
  const std::uint32_t letters = text.letters;
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(letters & (1u << c)) || full[i] < 0) continue;
    double best_rival = -1e300;
    solving::ForEachNeighbour(text, locks, full, c, [&](const Key& near) { best_rival = std::max(best_rival, scorer.Score(near)); });
    if (other[i] != full[i]) best_rival = std::max(best_rival, rival_score);
    confidence[i] = best_rival < -1e299 ? 1.0 : 1.0 / (1.0 + std::exp(best_rival - score));
  }
  return confidence;
}

std::optional<Hint> NextHint(const Language& language, const BoardReading& reading) {
  return HintFrom(reading, Solve(language, reading, true));
}

std::optional<Hint> HintFrom(const BoardReading& reading, const Solution& solution) {
  if (!solution.consistent) return std::nullopt;
  std::optional<Hint> hint;
  double best = -1;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0 || reading.guesses[c] != 0 || solution.key[c] == 0) continue;
    // Among equally sure letters, the one standing most often in the text helps most.
    const double rank = solution.confidence[c] + 1e-3 * reading.counts[c];
    if (rank > best) {
      best = rank;
      hint = Hint{static_cast<char>('A' + c), solution.key[c]};
    }
  }
  return hint;
}

}  // namespace wordloom::solver
