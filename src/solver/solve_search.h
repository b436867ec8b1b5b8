// The solver's search for the most likely key. The coded words are matched against
// dictionary words of the same pattern, rarest patterns first, keeping a beam of the most
// likely consistent partial keys (a word may also stay unmatched, for names and rare
// words). The best keys are completed and refined by hill climbing on the whole text's
// score (solve_score.h). The beam scores word pairs but not triples: on the benchmark
// triples changed none of its choices and doubled its time.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "solver/language.h"
#include "solver/solve_score.h"
#include "solver/solve_units.h"

namespace wordloom::solver::solving {

// Every key one step away from `key`: two free coded letters of the text swapped, or one
// given a plain letter that no letter of the text has. A free letter is one of the text
// that `locks` leaves open. With `only_letter` >= 0, only the steps that change it.
template <typename Visit>
void ForEachNeighbour(const Text& text, const Key& locks, const Key& key, int only_letter, Visit visit) {
  const auto free = [&](int coded) {
    return (text.letters & Bit(coded)) && locks[static_cast<std::size_t>(coded)] < 0;
  };
  std::uint32_t used = 0;
  for (int c = 0; c < 26; ++c) {
    if ((text.letters & Bit(c)) && key[static_cast<std::size_t>(c)] >= 0)
      used |= Bit(key[static_cast<std::size_t>(c)]);
  }
  for (int a = 0; a < 26; ++a) {
    if (!free(a) || (only_letter >= 0 && a != only_letter)) continue;
    for (int b = 0; b < 26; ++b) {
      if (b == a || !free(b) || (only_letter < 0 && b < a)) continue;
      Key swapped = key;
      std::swap(swapped[static_cast<std::size_t>(a)], swapped[static_cast<std::size_t>(b)]);
      visit(swapped);
    }
    for (int p = 0; p < 26; ++p) {
      if (used & Bit(p)) continue;
      Key moved = key;
      moved[static_cast<std::size_t>(a)] = static_cast<std::int8_t>(p);
      visit(moved);
    }
  }
}

// Hill climbing from `key` (complete) with `locks` held: the best key one step away while
// it scores higher, and its score at the end.
std::pair<Key, double> Climb(const Text& text, Scorer& scorer, const Key& locks, Key key);

class Search {
 public:
  // Lists each unit's candidate words (those that fit `locks`) for the beam.
  // `width_share` scales the beam's width (1: the solver's own; less for a quicker look).
  Search(const Language& language, const Text& text, Scorer& scorer, const Key& locks, double width_share = 1.0);

  // The beam's keys at its end, most likely first: each gives a plain letter to the letters
  // of the units it matched (and to the locked ones), and leaves the rest open.
  std::vector<Key> Beam();

  // `key` with every coded letter of the text given a plain letter: the open ones get the
  // unused plain letters, most common first.
  Key Complete(Key key) const;

  // Hill climbing from `key` (complete): the best key one step away while it scores
  // higher, and its score at the end.
  std::pair<Key, double> Climb(Key key);

 private:
  double width_share_ = 1.0;
  // A unit's dictionary words that fit the locks, for the beam.
  struct Candidates {
    std::vector<WordId> words;
    // For each word, the plain letter of each of the unit's `distinct` letters, so the
    // search never has to spell the words again.
    std::vector<std::int8_t> readings;
    std::vector<double> log_probability;  // of each word, as this unit (Scorer::WordScore)
    // For each of `distinct`, the words grouped by the plain letter they give it:
    // group p of letter j is by_letter[j][group_start[j][p] .. group_start[j][p + 1]).
    std::vector<std::vector<std::uint32_t>> by_letter;
    std::vector<std::array<std::uint32_t, 27>> group_start;
  };

  // A partial key of the beam.
  struct State {
    Key key;
    std::uint32_t used;  // bit per plain letter
    double score;
  };

  // The order the units are matched in, and for each step the text's word pairs (by the
  // token of the pair's second word) whose words are both matched from that step on.
  void Plan(std::vector<std::size_t>& order, std::vector<std::vector<std::size_t>>& pairs_at) const;

  // The word-pair bonuses of `pairs` under `key`.
  double PairScore(const Key& key, const std::vector<std::size_t>& pairs);

  // Hands `keep` each state grown from `state` by unit `u`: the unit left unmatched, or
  // read as each of its candidates that agrees with the state (just scored when the state
  // fixes all its letters already); `pairs` are the pairs that become known.
  template <typename Keep>
  void Grow(const State& state, std::size_t u, const std::vector<std::size_t>& pairs, Keep keep);

  // The unit to match next: the one whose candidates fix the most new letters for the
  // fewest choices, longer ones first among equals.
  std::size_t NextUnit(const std::vector<bool>& done, std::uint32_t covered) const;

  const Language& language_;
  const Text& text_;
  Scorer& scorer_;
  Key locks_;
  std::vector<Candidates> candidates_;  // per unit
};

}  // namespace wordloom::solver::solving
