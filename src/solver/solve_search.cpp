/*
 * Searches for the keys under which a coded text reads best. The constructor gives each unit its
 * candidate words, indexed by the plain letters they need; Plan settles the order of the units and
 * the step at which each pair of neighbouring tokens is scored. Beam carries partial keys through
 * those steps, with Grow producing the successors of each, and returns the surviving keys best
 * first. Such a key may leave letters of the text open: Complete fills them in, and Climb improves
 * a key by scoring the whole text under it. Beam and Climb read units through the same Scorer, so
 * its cached readings serve both.
 */
#include "solver/solve_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_set>

#include "solver/candidates.h"

namespace wordloom::solver::solving {

namespace {

// ==== The beam's costs (natural logs, on the scale of solve_score.h) ====
// A word left unmatched during the search; its letters are scored later.
constexpr double kUnmatchedWord = -17.0;
// Counted per character of the coded unit and charged per occurrence: a unit of five characters
// left unmatched costs -17 - 5 = -22 each time it stands in the text.
constexpr double kUnmatchedPerLetter = -1.0;
// An initial of a name, or an abbreviation, whose letter the search leaves open: about
// one letter in 26.
constexpr double kInitialInSearch = -3.3;
// The beam: wider for texts of few words, whose search costs little per state.
constexpr std::size_t kBeamWidth = 200;
constexpr std::size_t kMaxBeamWidth = 1200;
constexpr double kBeamWork = 4000;  // beam width times words
constexpr std::size_t kCandidatesPerWord = 4000;

}  // namespace

Search::Search(const Language& language, const Text& text, Scorer& scorer, const Key& locks, double width_share)
    : width_share_(width_share),
      language_(language),
      text_(text),
      scorer_(scorer),
      locks_(locks),
      candidates_(text.units.size()) {
  // The locks in the form CandidateIds() takes: a letter 'a' to 'z', or 0 for none, where a Key
  // holds 0 to 25, or a negative number for none.
  std::array<char, 26> guesses{};
  for (std::size_t c = 0; c < 26; ++c) {
    if (locks_[c] >= 0) guesses[c] = static_cast<char>('a' + locks_[c]);
  }
  for (std::size_t u = 0; u < text.units.size(); ++u) {
    const Unit& unit = text.units[u];
    Candidates& list = candidates_[u];
    // The list stays empty, so Grow() can offer such a unit nothing but the unmatched state while
    // its letter is open.
    if (unit.Initial() || unit.Abbreviation()) {
      // An initial or abbreviation is no word: the search leaves it to the hill climbing,
      // which scores it.
    } else if (unit.attribution) {
      // Ranked as names: look further down the list of words, which ranks by frequency.
      list.words = CandidateIds(language, unit.coded, guesses, 20 * kCandidatesPerWord);
      // Sorting and cutting come before the arrays below are filled: log_probability, readings and
      // by_letter all refer to a word by its position in this list.
      std::stable_sort(list.words.begin(), list.words.end(),
                       [&](WordId a, WordId b) { return scorer_.InAttribution(a) > scorer_.InAttribution(b); });
      if (list.words.size() > kCandidatesPerWord) list.words.resize(kCandidatesPerWord);
    } else {
      list.words = CandidateIds(language, unit.coded, guesses, kCandidatesPerWord);
    }
    // WordScore() spreads the edge bonus over the occurrences, so that Grow(), multiplying by the
    // occurrences, gets it back whole.
    for (const WordId id : list.words) list.log_probability.push_back(scorer_.WordScore(unit, id));
    // One flat row per word, with a plain letter for each distinct coded letter. For coded "QXXZ"
    // with first positions 0, 1 and 3, "been" gives the row 1, 4, 13 (b, e, n). The row must
    // follow the order of unit.distinct, since Grow() matches the two by index.
    list.readings.reserve(list.words.size() * unit.first_position.size());
    for (const WordId id : list.words) {
      const std::string_view word = language.Word(id);
      for (const std::size_t i : unit.first_position)
        list.readings.push_back(static_cast<std::int8_t>(word[i] - 'a'));
    }
    const std::size_t distinct = unit.distinct.size();
    // A counting sort of the words by the plain letter they give distinct letter j. If three words
    // give 2, 0, 2, the starts become 0, 1, 1, 3 and the grouped list is 1, 0, 2: the words for
    // letter 2 lie from start[2] = 1 up to start[3] = 3.
    for (std::size_t j = 0; j < distinct; ++j) {
      std::array<std::uint32_t, 27> start{};
      for (std::size_t n = 0; n < list.words.size(); ++n)
        ++start[static_cast<std::size_t>(list.readings[n * distinct + j]) + 1];
      for (std::size_t p = 1; p < 27; ++p) start[p] += start[p - 1];
      std::vector<std::uint32_t> grouped(list.words.size());
      // The copy moves forward as groups fill; `start` has to stay intact, as it is stored as the
      // group bounds.
      std::array<std::uint32_t, 27> fill = start;
      for (std::size_t n = 0; n < list.words.size(); ++n) {
        grouped[fill[static_cast<std::size_t>(list.readings[n * distinct + j])]++] = static_cast<std::uint32_t>(n);
      }
      list.by_letter.push_back(std::move(grouped));
      list.group_start.push_back(start);
    }
  }
}

// `order` lists units by step, and pairs_at is indexed by step too, not by unit. Each entry in it
// is the position of a pair's second token.
void Search::Plan(std::vector<std::size_t>& order, std::vector<std::vector<std::size_t>>& pairs_at) const {
  const std::vector<Unit>& units = text_.units;
  const std::vector<Token>& tokens = text_.tokens;
  std::uint32_t covered = 0;
  for (std::uint32_t c = 0; c < 26; ++c) {
    if (locks_[c] >= 0) covered |= Bit(static_cast<int>(c));
  }
  std::vector<bool> done(units.size(), false);
  std::vector<std::size_t> step_of(units.size());
  order.clear();
  for (std::size_t step = 0; step < units.size(); ++step) {
    const std::size_t u = NextUnit(done, covered);
    done[u] = true;
    covered |= units[u].letters;
    order.push_back(u);
    step_of[u] = step;
  }
  pairs_at.assign(units.size(), {});
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    if (tokens[t].after_break) continue;
    const auto a = static_cast<std::size_t>(tokens[t - 1].unit), b = static_cast<std::size_t>(tokens[t].unit);
    // A pair waits for the later of its two units: with units placed at steps 2 and 5 it is scored
    // at step 5, and so counted once.
    pairs_at[std::max(step_of[a], step_of[b])].push_back(t);
  }
}

// Each entry is one place in the text, so a repeated pair counts as often as it stands there. A
// unit that still has open letters, or reads as no word, adds nothing.
double Search::PairScore(const Key& key, const std::vector<std::size_t>& pairs) {
  double total = 0;
  for (const std::size_t t : pairs) {
    const auto first = scorer_.Lookup(static_cast<std::size_t>(text_.tokens[t - 1].unit), key).second;
    if (!first) continue;
    const auto second = scorer_.Lookup(static_cast<std::size_t>(text_.tokens[t].unit), key).second;
    if (second) total += language_.PairBonus(*first, *second);
  }
  return total;
}

// Passes to `keep` every successor of the state at this unit: a single one if the key already
// fixes all its letters, otherwise the unmatched state and one for each candidate that fits.
template <typename Keep>
void Search::Grow(const State& state, std::size_t u, const std::vector<std::size_t>& pairs, Keep keep) {
  const Unit& unit = text_.units[u];
  const Candidates& list = candidates_[u];
  bool complete = true;
  for (char c : unit.coded) {
    if (LetterIndex(c) >= 0 && state.key[static_cast<std::size_t>(LetterIndex(c))] < 0) complete = false;
  }
  if (complete) {
    // Its letters are fixed already: scored as the key reads it.
    const auto [score, id] = scorer_.Lookup(u, state.key);
    // Lookup() leaves out the edge bonus, and EdgeScore() covers all occurrences together, so it
    // is added once and not multiplied.
    keep({state.key, state.used,
          state.score + unit.occurrences * score + (id ? scorer_.EdgeScore(unit, *id) : 0.0) +
              PairScore(state.key, pairs)});
    return;
  }
  // Left unmatched, or matched with each candidate that agrees with the state.
  keep({state.key, state.used,
        state.score + unit.occurrences *
                          (unit.Initial() || unit.Abbreviation()
                               ? kInitialInSearch
                               : kUnmatchedWord + kUnmatchedPerLetter * static_cast<double>(unit.coded.size()))});
  const std::size_t distinct = unit.distinct.size();
  // Only the candidates that agree with a letter the state has fixed already.
  std::span<const std::uint32_t> group;
  for (std::size_t j = 0; j < distinct; ++j) {
    const std::int8_t k = state.key[static_cast<std::size_t>(unit.distinct[j])];
    if (k < 0) continue;
    const auto& groups = list.group_start[j];
    const std::span<const std::uint32_t> here(list.by_letter[j].data() + groups[static_cast<std::size_t>(k)],
                                              groups[static_cast<std::size_t>(k) + 1] -
                                                  groups[static_cast<std::size_t>(k)]);
    // The smallest group leaves the fewest words to check. The test is on data() and not on
    // emptiness, because an empty group is a real answer: no candidate agrees with that fixed
    // letter.
    if (group.data() == nullptr || here.size() < group.size()) group = here;
  }
  // Declared outside the branch because `group` views its storage throughout the loop below.
  std::vector<std::uint32_t> all;
  if (group.data() == nullptr) {
    all.resize(list.words.size());
    for (std::size_t n = 0; n < all.size(); ++n) all[n] = static_cast<std::uint32_t>(n);
    group = all;
  }
  for (const std::uint32_t n : group) {
    const std::int8_t* reading = list.readings.data() + n * distinct;
    std::uint32_t used_now = state.used;
    bool fits = true;
    for (std::size_t j = 0; j < distinct && fits; ++j) {
      const std::int8_t k = state.key[static_cast<std::size_t>(unit.distinct[j])];
      if (k >= 0) {
        fits = k == reading[j];
      } else {
        // Two coded letters may not share a plain letter, whether the other one was fixed by the
        // state or earlier in this same word, which is why used_now is updated as the loop goes.
        fits = !(used_now & Bit(reading[j]));
        used_now |= Bit(reading[j]);
      }
    }
    if (!fits) continue;
    State grown = state;
    grown.used = used_now;
    for (std::size_t j = 0; j < distinct; ++j) grown.key[static_cast<std::size_t>(unit.distinct[j])] = reading[j];
    // Pairs are scored under the grown key, as the pair's words can be read only once this
    // candidate's letters are in it.
    grown.score += unit.occurrences * list.log_probability[n] + PairScore(grown.key, pairs);
    keep(grown);
  }
}

std::vector<Key> Search::Beam() {
  const std::size_t steps = text_.units.size();
  std::uint32_t used = 0;
  for (auto p : locks_) {
    if (p >= 0) used |= Bit(p);
  }
  std::vector<State> beam{{locks_, used, 0.0}};
  const auto scaled = [this](double width) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(width * width_share_));
  };
  // With a width share of 1, 10 units give a beam of 400, 20 or more give 200, and 3 would give
  // 1333 but are held to 1200. Both bounds are scaled by the same share, so the lower cannot pass
  // the upper.
  const std::size_t width = std::clamp(scaled(kBeamWork / static_cast<double>(steps)), scaled(kBeamWidth),
                                       scaled(kMaxBeamWidth));
  std::vector<std::size_t> order;
  std::vector<std::vector<std::size_t>> pairs_at;
  Plan(order, pairs_at);
  std::vector<State> next;
  for (std::size_t step = 0; step < steps; ++step) {
    next.clear();
    // The states grown so far are cut back now and then to the best few, and a state
    // below the last cut is never kept: memory stays bounded however many fit.
    double floor = -std::numeric_limits<double>::infinity();
    const auto better = [](const State& a, const State& b) { return a.score > b.score; };
    const auto keep = [&](const State& grown) {
      if (grown.score < floor) return;
      next.push_back(grown);
      // With a width of 200, the list is cut from 3200 states to the best 800, and the worst of
      // those becomes the floor.
      if (next.size() < 16 * width) return;
      std::nth_element(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(4 * width), next.end(), better);
      next.resize(4 * width);
      floor = std::min_element(next.begin(), next.end(), [](const State& a, const State& b) {
                return a.score < b.score;
              })->score;
    };
    for (const State& state : beam) Grow(state, order[step], pairs_at[step], keep);
    // Room for the duplicates that the beam drops.
    const std::size_t kept = std::min(next.size(), 4 * width);
    std::partial_sort(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(kept), next.end(), better);
    beam.clear();
    std::unordered_set<std::string_view> seen;
    // Different paths can reach the same key, for instance by matching a unit or by leaving it
    // unmatched until other units fix its letters. As the states are sorted, the first one met is
    // the best scored. The views in `seen` point into `next`, which must not change while they are
    // in use.
    for (std::size_t r = 0; r < kept && beam.size() < width; ++r) {
      const std::string_view key(reinterpret_cast<const char*>(next[r].key.data()), next[r].key.size());
      if (seen.insert(key).second) beam.push_back(next[r]);
    }
  }
  std::vector<Key> keys;
  for (const State& state : beam) keys.push_back(state.key);
  return keys;
}

// Gives each open letter of the text the commonest plain letter still unused, going through the
// coded letters in alphabetical order: with e and t taken, the first three get a, o and i. Coded
// letters not in the text stay open. `next` need not go back, since letters once used stay used.
Key Search::Complete(Key key) const {
  static constexpr std::string_view kByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
  std::uint32_t used = 0;
  for (auto p : key) {
    if (p >= 0) used |= Bit(p);
  }
  std::size_t next = 0;
  for (int c = 0; c < 26; ++c) {
    if (!(text_.letters & Bit(c)) || key[static_cast<std::size_t>(c)] >= 0) continue;
    while (used & Bit(kByFrequency[next] - 'a')) ++next;
    key[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(kByFrequency[next] - 'a');
    used |= Bit(kByFrequency[next] - 'a');
  }
  return key;
}

// Steepest ascent: scores every neighbour of the key, moves to the best one and repeats until none
// scores higher.
std::pair<Key, double> Climb(const Text& text, Scorer& scorer, const Key& locks, Key key) {
  double best = scorer.Score(key);
  for (bool improved = true; improved;) {
    improved = false;
    Key best_key = key;
    ForEachNeighbour(text, locks, key, -1, [&](const Key& candidate) {
      const double score = scorer.Score(candidate);
      // The small margin keeps rounding differences from counting as progress, so that the loop
      // cannot go round among keys of equal score.
      if (score > best + 1e-9) {
        best = score;
        best_key = candidate;
        improved = true;
      }
    });
    // The move waits until all neighbours are scored, so that each is one step from the same key.
    key = best_key;
  }
  return {key, best};
}

std::pair<Key, double> Search::Climb(Key key) { return solving::Climb(text_, scorer_, locks_, key); }

// Picks the unit with the fewest candidates for its share of new letters, a longer one slightly
// preferred. With 54 candidates and 2 of 4 letters new, the cost is log(55) * 2 / 4 - 0.04, about
// 1.96. A unit with no new letters, or no candidates, costs no more than zero and so comes early.
// At least one unit must still be open, as the result is 0 otherwise.
std::size_t Search::NextUnit(const std::vector<bool>& done, std::uint32_t covered) const {
  std::size_t best = 0;
  double best_cost = 1e300;
  for (std::size_t u = 0; u < text_.units.size(); ++u) {
    if (done[u]) continue;
    const Unit& unit = text_.units[u];
    const int letters = std::popcount(unit.letters);
    const int fresh = std::popcount(unit.letters & ~covered);
    const double cost = std::log(1.0 + static_cast<double>(candidates_[u].words.size())) * fresh /
                            std::max(1, letters) -
                        0.01 * static_cast<double>(unit.coded.size());
    if (cost < best_cost) {
      best_cost = cost;
      best = u;
    }
  }
  return best;
}

}  // namespace wordloom::solver::solving
