#include "solver/patristocrat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <iterator>

namespace wordloom::solver {
namespace {

using Key = std::array<std::int8_t, 26>;  // plain letter 0..25 per coded letter, -1 for none

// The cost of a letter the key leaves open: as if any letter were as likely.
constexpr int kOpenLetterCost = 834;  // ln 26 * 256
// A division's run that no dictionary word fits costs this (natural log) beyond its
// letters' own likelihood; the longest word tried.
constexpr double kUnknownRunPenalty = -9.0;
constexpr std::size_t kLongestWord = 24;
constexpr std::size_t kLongestUnknownRun = 12;
// The words' likelihood counts this much beside the letters'; the keys one swap away that
// the words may choose are those whose letters are at most kWordWindow less likely, in
// at most kWordRounds swaps.
constexpr double kWordWeight = 3.0;
constexpr double kWordWindow = 12.0;
constexpr int kWordRounds = 4;
// A key whose letters are more than this less likely than the best key's is weighed for
// its doubt without its words (as if they read as well as the best key's).
constexpr double kDoubtWindow = 30.0;
// A letter is unsure when a key that reads it otherwise scores within this margin of the
// key: wider than the word solver's, as the words weigh three times here. Chosen on
// bench/patristocrat.sh (see bench/README.md).
constexpr double kGroupsUnsureMargin = 20.0;

// Deterministic and the same everywhere: splitmix64.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

// The run of coded letters and what each key costs it (-log p * 256, summed).
class Run {
 public:
  Run(const LetterStatistics& statistics, std::vector<int> text)
      : statistics_(statistics), text_(std::move(text)) {
    const int n = static_cast<int>(text_.size());
    for (int q = 0; q < n; ++q) {
      auto& ends = ends_[static_cast<std::size_t>(text_[static_cast<std::size_t>(q)])];
      for (int e = q; e < std::min(n, q + LetterStatistics::kOrder); ++e) {
        if (ends.empty() || ends.back() < e) ends.push_back(e);
      }
    }
    stamp_.assign(text_.size(), 0);
  }

  const std::vector<int>& text() const { return text_; }

  int Window(const Key& key, int end) const {
    const int count = std::min(end, LetterStatistics::kOrder - 1) + 1;
    std::uint32_t index = 0;
    for (int q = end - count + 1; q <= end; ++q) {
      const int plain = key[static_cast<std::size_t>(text_[static_cast<std::size_t>(q)])];
      if (plain < 0) return kOpenLetterCost;
      index = index * 26 + static_cast<std::uint32_t>(plain);
    }
    return statistics_.Cost(count, index);
  }

  int Cost(const Key& key) const {
    int total = 0;
    for (int e = 0; e < static_cast<int>(text_.size()); ++e) total += Window(key, e);
    return total;
  }

  // The windows that a change of coded letters `a` (and `b`, or -1) touches; with `again`,
  // those of the last call.
  const std::vector<int>& Touched(int a, int b, bool again = false) {
    if (again) return touched_;
    touched_.clear();
    ++generation_;
    for (const int letter : {a, b}) {
      if (letter < 0) continue;
      for (const int e : ends_[static_cast<std::size_t>(letter)]) {
        if (stamp_[static_cast<std::size_t>(e)] != generation_) {
          stamp_[static_cast<std::size_t>(e)] = generation_;
          touched_.push_back(e);
        }
      }
    }
    return touched_;
  }

 private:
  const LetterStatistics& statistics_;
  std::vector<int> text_;
  std::array<std::vector<int>, 26> ends_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t generation_ = 0;
  std::vector<int> touched_;
};

// What a search may move: the coded letters of the text that no lock holds, and the plain
// letters no lock takes. `base` is the locks, with -1 for a letter absent from the text.
struct FreeLetters {
  Key base;
  std::vector<int> coded;
  std::vector<std::int8_t> plain;
};

FreeLetters FreeLettersOf(const std::vector<int>& text, const Key& locks) {
  FreeLetters letters{locks, {}, {}};
  std::array<bool, 26> present{}, taken{};
  for (const int c : text) present[static_cast<std::size_t>(c)] = true;
  for (std::size_t c = 0; c < 26; ++c) {
    if (!present[c]) letters.base[c] = -1;
    if (letters.base[c] >= 0) taken[static_cast<std::size_t>(letters.base[c])] = true;
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (present[c] && letters.base[c] < 0) letters.coded.push_back(static_cast<int>(c));
  }
  for (std::size_t p = 0; p < 26; ++p) {
    if (!taken[p]) letters.plain.push_back(static_cast<std::int8_t>(p));
  }
  return letters;
}

// A search over the keys that keep the locks: the free coded letters take the first of
// the free plain letters in `order`.
class Search {
 public:
  Search(Run& run, const Key& locks) : run_(run) {
    FreeLetters letters = FreeLettersOf(run.text(), locks);
    base_ = letters.base;
    coded_ = std::move(letters.coded);
    plain_ = std::move(letters.plain);
  }

  struct State {
    std::vector<std::int8_t> order;
    Key key;
    int cost;
    std::vector<int> windows;  // the cost of each window, which add up to `cost`
  };

  std::size_t free_letters() const { return coded_.size(); }
  const std::vector<int>& coded() const { return coded_; }

  State Make(std::vector<std::int8_t> order) const {
    State state{std::move(order), base_, 0, {}};
    for (std::size_t i = 0; i < coded_.size(); ++i)
      state.key[static_cast<std::size_t>(coded_[i])] = state.order[i];
    Refresh(state);
    return state;
  }

  // The costs again, as the run counts them now (after a change of its order).
  void Refresh(State& state) const {
    const int n = static_cast<int>(run_.text().size());
    state.windows.resize(static_cast<std::size_t>(n));
    state.cost = 0;
    for (int e = 0; e < n; ++e)
      state.cost += state.windows[static_cast<std::size_t>(e)] = run_.Window(state.key, e);
  }

  // The cost change of swapping places i and j of the order (i among the free coded
  // letters); Take() right after makes the swap.
  int Delta(State& state, std::size_t i, std::size_t j) {
    const int a = coded_[i];
    const int b = j < coded_.size() ? coded_[j] : -1;
    const auto& touched = run_.Touched(a, b);
    Apply(state, i, j);
    after_.resize(touched.size());
    int delta = 0;
    for (std::size_t t = 0; t < touched.size(); ++t) {
      const auto e = static_cast<std::size_t>(touched[t]);
      after_[t] = run_.Window(state.key, touched[t]);
      delta += after_[t] - state.windows[e];
    }
    Apply(state, i, j);
    return delta;
  }

  // Makes the swap that Delta() just weighed.
  void Take(State& state, std::size_t i, std::size_t j, int delta) {
    Apply(state, i, j);
    const auto& touched = run_.Touched(-1, -1, true);
    for (std::size_t t = 0; t < touched.size(); ++t)
      state.windows[static_cast<std::size_t>(touched[t])] = after_[t];
    state.cost += delta;
  }

  void Apply(State& state, std::size_t i, std::size_t j) const {
    std::swap(state.order[i], state.order[j]);
    state.key[static_cast<std::size_t>(coded_[i])] = state.order[i];
    if (j < coded_.size()) state.key[static_cast<std::size_t>(coded_[j])] = state.order[j];
  }

 private:
  Run& run_;
  std::vector<int> after_;  // the touched windows' costs after the swap last weighed
  Key base_;
  std::vector<int> coded_;
  std::vector<std::int8_t> plain_;
};

// A search over the keys that keep the locks, made fast: the plain letters kept in
// place and, for each pair of coded letters, the windows they touch listed once, so that
// weighing a swap looks up only those windows. Two costs are kept: the rough one, of
// each letter after the three before it (a table that stays in the processor's cache),
// and the fine one, after the four before it. The free coded letters take the first of
// the free plain letters in the order, as in Search.
class FastSearch {
 public:
  static constexpr int kRough = LetterStatistics::kOrder - 1;
  static constexpr int kFine = LetterStatistics::kOrder;

  FastSearch(const LetterStatistics& statistics, const std::vector<int>& text, const Key& locks)
      : statistics_(statistics), rough_(statistics.Costs(kRough)), fine_(statistics.Costs(kFine)), text_(text) {
    FreeLetters letters = FreeLettersOf(text, locks);
    base_ = letters.base;
    coded_ = std::move(letters.coded);
    plain_letters_ = std::move(letters.plain);
    const std::size_t n = text.size();
    plain_.assign(n, 0);
    for (std::size_t q = 0; q < n; ++q) {
      const std::int8_t p = base_[static_cast<std::size_t>(text[q])];
      if (p >= 0) plain_[q] = static_cast<std::uint8_t>(p);
    }
    // Each free letter's places, and the windows each one, and each pair, touches.
    const std::size_t free = coded_.size();
    std::array<int, 26> place{};
    place.fill(-1);
    for (std::size_t i = 0; i < free; ++i) place[static_cast<std::size_t>(coded_[i])] = static_cast<int>(i);
    at_.resize(free);
    for (std::size_t q = 0; q < n; ++q) {
      const int i = place[static_cast<std::size_t>(text[q])];
      if (i >= 0) at_[static_cast<std::size_t>(i)].push_back(static_cast<std::uint16_t>(q));
    }
    windows_[0].List(at_, n, kRough);
    windows_[1].List(at_, n, kFine);
    rough_of_.assign(n, 0);
    fine_of_.assign(n, 0);
    rough_after_.resize(n);
    fine_after_.resize(n);
  }

  int cost() const { return fine_cost_; }
  std::size_t free_letters() const { return coded_.size(); }
  const std::vector<std::int8_t>& order() const { return order_; }

  void Set(std::vector<std::int8_t> order) {
    order_ = std::move(order);
    for (std::size_t i = 0; i < coded_.size(); ++i) Write(i);
    rough_cost_ = fine_cost_ = 0;
    for (std::size_t e = 0; e < text_.size(); ++e) {
      rough_cost_ += rough_of_[e] = Window<kRough>(rough_, e);
      fine_cost_ += fine_of_[e] = Window<kFine>(fine_, e);
    }
  }

  std::vector<std::int8_t> Shuffled(Random& random) const {
    std::vector<std::int8_t> order = plain_letters_;
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);
    return order;
  }

  // Simulated annealing: random swaps, each kept when it lowers the cost and else with
  // the chance exp(-rise / temperature), the temperature falling from `hot` to `cold` (cost
  // units) over `steps` swaps; ends at the lowest order met. By the rough costs alone, or
  // by the fine ones, where a swap whose rough rise passes the rise allowed by more than
  // `screen` is refused unweighed (the two rise together).
  void Anneal(Random& random, bool fine, int steps, double hot, double cold, double screen) {
    const std::size_t free = coded_.size(), all = plain_letters_.size();
    if (free == 0 || all < 2 || steps <= 0) return;
    std::vector<std::int8_t> lowest = order_;
    int lowest_cost = fine ? fine_cost_ : rough_cost_;
    const double fall = std::pow(cold / hot, 1.0 / steps);
    double temperature = hot;
    const auto free_count = static_cast<std::uint64_t>(free), others = static_cast<std::uint64_t>(all - 1);
    for (int step = 0; step < steps; ++step, temperature *= fall) {
      const std::uint64_t r = random.Next();
      const auto i = static_cast<std::size_t>(((r & 0xFFFFFFFFu) * free_count) >> 32);
      auto j = static_cast<std::size_t>(((r >> 32) * others) >> 32);
      if (j >= i) ++j;
      const std::size_t low = std::min(i, j), high = std::max(i, j);
      const double allowed = temperature * RiseAllowed()[random.Next() & (RiseAllowed().size() - 1)];
      Swap(low, high);
      const int rough = Rise<kRough>(rough_, rough_of_, rough_after_, low, high);
      bool keep = false;
      int fine_rise = 0;
      if (!fine) {
        keep = rough <= 0 || rough < allowed;
      } else if (rough < allowed + screen) {
        fine_rise = Rise<kFine>(fine_, fine_of_, fine_after_, low, high);
        keep = fine_rise <= 0 || fine_rise < allowed;
      }
      if (!keep) {
        Swap(low, high);
        continue;
      }
      Keep<kRough>(rough_after_, rough_of_, low, high);
      rough_cost_ += rough;
      if (fine) {
        Keep<kFine>(fine_after_, fine_of_, low, high);
        fine_cost_ += fine_rise;
      }
      const int now = fine ? fine_cost_ : rough_cost_;
      if (now < lowest_cost) {
        lowest_cost = now;
        lowest = order_;
      }
    }
    Set(std::move(lowest));
  }

  // Hill climbing by the fine costs: the first swap that lowers them, until none does.
  void Climb() {
    const std::size_t free = coded_.size(), all = plain_letters_.size();
    bool improved = true;
    while (improved) {
      improved = false;
      for (std::size_t i = 0; i < free; ++i) {
        for (std::size_t j = i + 1; j < all; ++j) {
          Swap(i, j);
          const int rise = Rise<kFine>(fine_, fine_of_, fine_after_, i, j);
          if (rise < 0) {
            Keep<kFine>(fine_after_, fine_of_, i, j);
            fine_cost_ += rise;
            improved = true;
          } else {
            Swap(i, j);
          }
        }
      }
    }
    Set(order_);
  }

 private:
  // -ln u for u evenly spread over (0, 1): a rise is allowed when below the temperature
  // times one of them drawn at random (the chance exp(-rise / temperature)).
  static const std::array<float, 4096>& RiseAllowed() {
    static const std::array<float, 4096> table = [] {
      std::array<float, 4096> t{};
      for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = static_cast<float>(-std::log((static_cast<double>(k) + 0.5) / static_cast<double>(t.size())));
      return t;
    }();
    return table;
  }

  // The windows (by their last letter) that each free letter, and each pair, touches:
  // those of Pair(i, j) from ends[start[Pair(i, j)]] on, Pair(i, free) for i alone (a swap
  // with a plain letter no coded letter has).
  struct Windows {
    std::vector<std::uint32_t> start;
    std::vector<std::uint16_t> ends;

    void List(const std::vector<std::vector<std::uint16_t>>& at, std::size_t n, int span) {
      const std::size_t free = at.size();
      std::vector<std::vector<std::uint16_t>> touched(free);
      for (std::size_t i = 0; i < free; ++i) {
        for (const std::uint16_t q : at[i]) {
          for (std::size_t e = q; e < std::min(n, q + static_cast<std::size_t>(span)); ++e) {
            if (touched[i].empty() || touched[i].back() < e) touched[i].push_back(static_cast<std::uint16_t>(e));
          }
        }
      }
      start.assign(free * (free + 1) + 1, 0);
      for (std::size_t i = 0; i < free; ++i) {
        for (std::size_t j = i + 1; j <= free; ++j) {
          start[i * (free + 1) + j] = static_cast<std::uint32_t>(ends.size());
          if (j == free) {
            ends.insert(ends.end(), touched[i].begin(), touched[i].end());
          } else {
            std::set_union(touched[i].begin(), touched[i].end(), touched[j].begin(), touched[j].end(),
                           std::back_inserter(ends));
          }
          start[i * (free + 1) + j + 1] = static_cast<std::uint32_t>(ends.size());
        }
      }
    }
  };

  std::size_t PairOf(std::size_t i, std::size_t j) const {
    return i * (coded_.size() + 1) + std::min(j, coded_.size());
  }

  // The cost of the letter at `e` after the kSpan - 1 before it (fewer at the start).
  template <int kSpan>
  int Window(const std::uint16_t* costs, std::size_t e) const {
    if (e + 1 < static_cast<std::size_t>(kSpan)) {
      std::uint32_t index = 0;
      for (std::size_t q = 0; q <= e; ++q) index = index * 26 + plain_[q];
      return statistics_.Cost(static_cast<int>(e + 1), index);
    }
    const std::uint8_t* p = &plain_[e + 1 - kSpan];
    std::uint32_t index = p[0];
    for (int k = 1; k < kSpan; ++k) index = index * 26 + p[k];
    return costs[index];
  }

  // The change of the costs by the swap of places i < j just made, each touched window's
  // cost after it in `after`.
  template <int kSpan>
  int Rise(const std::uint16_t* costs, const std::vector<int>& of, std::vector<int>& after, std::size_t i,
           std::size_t j) const {
    const Windows& windows = windows_[kSpan == kRough ? 0 : 1];
    const std::size_t pair = PairOf(i, j);
    int rise = 0;
    int* out = after.data();
    for (std::uint32_t w = windows.start[pair]; w < windows.start[pair + 1]; ++w) {
      const std::size_t e = windows.ends[w];
      const int cost = Window<kSpan>(costs, e);
      *out++ = cost;
      rise += cost - of[e];
    }
    return rise;
  }

  template <int kSpan>
  void Keep(const std::vector<int>& after, std::vector<int>& of, std::size_t i, std::size_t j) const {
    const Windows& windows = windows_[kSpan == kRough ? 0 : 1];
    const std::size_t pair = PairOf(i, j);
    const int* in = after.data();
    for (std::uint32_t w = windows.start[pair]; w < windows.start[pair + 1]; ++w) of[windows.ends[w]] = *in++;
  }

  void Write(std::size_t i) {
    const auto plain = static_cast<std::uint8_t>(order_[i]);
    for (const std::uint16_t q : at_[i]) plain_[q] = plain;
  }

  void Swap(std::size_t i, std::size_t j) {
    std::swap(order_[i], order_[j]);
    Write(i);
    if (j < coded_.size()) Write(j);
  }

  const LetterStatistics& statistics_;
  const std::uint16_t* rough_;  // the costs of a letter after kRough - 1 others
  const std::uint16_t* fine_;   // and after kFine - 1
  const std::vector<int>& text_;
  Key base_;
  std::vector<int> coded_;
  std::vector<std::int8_t> plain_letters_;
  std::vector<std::vector<std::uint16_t>> at_;  // the places of each free letter
  std::array<Windows, 2> windows_;              // for the rough costs, and for the fine ones
  std::vector<std::uint8_t> plain_;             // the plain letter at each place (0 where none is yet)
  std::vector<std::int8_t> order_;
  std::vector<int> rough_of_, fine_of_;        // each window's costs, which add up to the totals
  std::vector<int> rough_after_, fine_after_;  // the touched windows' costs after the swap last weighed
  int rough_cost_ = 0, fine_cost_ = 0;
};

Key ToKey(const std::array<char, 26>& letters) {
  Key key;
  for (std::size_t c = 0; c < 26; ++c) key[c] = letters[c] ? static_cast<std::int8_t>(letters[c] - 'a') : -1;
  return key;
}

std::uint64_t Seed(const std::vector<int>& text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const int c : text) hash = (hash ^ static_cast<std::uint64_t>(c)) * 0x100000001B3ull;
  return hash;
}

// The most likely division of a run of letters into the dictionary's words: each word's
// own likelihood and how likely it is after the word before it, in a beam of the best few
// divisions up to each letter; what it has looked up is kept for the next run.
class Divider {
 public:
  explicit Divider(const Language& language) : language_(language) {}

  // The division's log likelihood; with `cuts`, where each word ends.
  double Best(std::string_view letters, std::vector<std::size_t>* cuts) {
    const std::size_t n = letters.size();
    beams_.assign(n + 1, {});
    beams_[0].push_back({0.0, kNoWord, 0, 0});
    for (std::size_t i = 0; i < n; ++i) {
      const std::vector<Step>& here = beams_[i];
      if (here.empty()) continue;
      for (std::size_t j = i + 1; j <= std::min(n, i + kLongestWord); ++j) {
        const Entry& entry = Look(letters.substr(i, j - i));
        if (entry.word > -1e299) {
          for (std::size_t k = 0; k < here.size(); ++k) {
            const double pair = here[k].word == kNoWord ? 0.0 : language_.PairBonus(here[k].word, entry.id);
            Offer(j, {here[k].score + entry.word + pair, entry.id, i, k});
          }
        }
        if (!entry.prefix) break;
      }
      for (std::size_t j = i + 1; j <= std::min(n, i + kLongestUnknownRun); ++j) {
        Offer(j, {here[0].score + language_.LetterLogProbability(letters.substr(i, j - i)) + kUnknownRunPenalty,
                  kNoWord, i, 0});
      }
    }
    if (beams_[n].empty()) return -1e300;
    if (cuts) {
      cuts->clear();
      std::size_t j = n, k = 0;
      while (j > 0) {
        cuts->push_back(j);
        const Step& step = beams_[j][k];
        j = step.from;
        k = step.from_index;
      }
      std::reverse(cuts->begin(), cuts->end());
    }
    return beams_[n][0].score;
  }

 private:
  static constexpr WordId kNoWord = ~WordId{0};
  static constexpr std::size_t kBeam = 6;

  struct Entry {
    double word = -1e300;  // log likelihood of the best word spelt so, or -1e300
    WordId id = kNoWord;
    bool prefix = false;  // some word begins with these letters
  };
  // A division up to a letter: its score, its last word, the division it extends.
  struct Step {
    double score;
    WordId word;
    std::size_t from, from_index;
  };

  // Keeps the kBeam best divisions ending at `j`, best first.
  void Offer(std::size_t j, const Step& step) {
    std::vector<Step>& beam = beams_[j];
    if (beam.size() == kBeam && step.score <= beam.back().score) return;
    const auto at = std::find_if(beam.begin(), beam.end(), [&](const Step& s) { return s.score < step.score; });
    beam.insert(at, step);
    if (beam.size() > kBeam) beam.pop_back();
  }

  const Entry& Look(std::string_view letters) {
    const auto found = entries_.find(std::string(letters));
    if (found != entries_.end()) return found->second;
    Entry entry;
    const auto count = static_cast<std::uint32_t>(language_.WordCount());
    std::uint32_t low = 0, high = count;
    while (low < high) {  // the words are sorted by bytes
      const std::uint32_t mid = low + (high - low) / 2;
      if (language_.Word(mid) < letters) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    entry.prefix = low < count && language_.Word(low).starts_with(letters);
    const auto consider = [&](const std::string& word) {
      if (const auto id = language_.Find(word); id && language_.WordLogProbability(*id) > entry.word) {
        entry.word = language_.WordLogProbability(*id);
        entry.id = *id;
      }
    };
    const std::string part(letters);
    if (entry.prefix) consider(part);
    // The same letters with an apostrophe before the last one or two ("dont", "youre").
    for (std::size_t tail = 1; tail <= 2 && tail < part.size(); ++tail) {
      consider(part.substr(0, part.size() - tail) + "'" + part.substr(part.size() - tail));
    }
    return entries_.emplace(part, entry).first->second;
  }

  const Language& language_;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::vector<Step>> beams_;
};

// Letter c's doubt: how much likelier the key (`score`) is than the best that reads c
// otherwise (`rival`, -1e300 for none), unsure within kGroupsUnsureMargin: the word solver's
// model weighs words, which a board in groups does not have.
void SetDoubt(LetterDoubt& doubt, std::size_t c, double score, double rival) {
  if (rival < -1e299) return;
  doubt.margin[c] = score - rival;
  doubt.unsure[c] = doubt.margin[c] < kGroupsUnsureMargin;
  doubt.confidence[c] = 1.0 / (1.0 + std::exp(rival - score));
}

// The plain letters of the run under `key` ('.' for none).
std::string Letters(const Run& run, const Key& key) {
  std::string letters;
  for (const int c : run.text()) {
    const int p = key[static_cast<std::size_t>(c)];
    letters += p >= 0 ? static_cast<char>('a' + p) : '.';
  }
  return letters;
}

}  // namespace

bool IsPatristocrat(const BoardReading& reading) {
  const auto& words = reading.words;
  if (words.size() < static_cast<std::size_t>(kLeastGroups)) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const CodedWord& word = words[i];
    const bool letters = std::all_of(word.text.begin(), word.text.end(),
                                     [](char c) { return LetterIndex(c) >= 0; });
    const bool last = i + 1 == words.size();
    const std::size_t size = word.text.size();
    if (!letters || word.after_break || word.before_full_stop || word.in_attribution) return false;
    if (last ? size > static_cast<std::size_t>(kGroupLetters) : size != static_cast<std::size_t>(kGroupLetters)) {
      return false;
    }
  }
  return true;
}

std::vector<int> CodedLetters(const BoardReading& reading) {
  std::vector<int> letters;
  for (const CodedWord& word : reading.words) {
    for (const char c : word.text) {
      if (LetterIndex(c) >= 0) letters.push_back(LetterIndex(c));
    }
  }
  return letters;
}

Solution SolvePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                           bool keep_guesses_as_locks, const Language* language) {
  return SolvePatristocrat(statistics, reading, keep_guesses_as_locks, language, PatristocratSearch{});
}

Solution SolvePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                           bool keep_guesses_as_locks, const Language* language,
                           const PatristocratSearch& settings) {
  Solution solution;
  Key locks;
  locks.fill(-1);
  if (keep_guesses_as_locks) {
    for (std::size_t a = 0; a < 26; ++a) {
      for (std::size_t b = a + 1; b < 26; ++b) {
        const char g = reading.guesses[a];
        if (g != 0 && g == reading.guesses[b] && reading.counts[a] > 0 && reading.counts[b] > 0) {
          solution.conflicts.push_back(std::string(1, static_cast<char>('A' + a)) + "=" + g + " and " +
                                       static_cast<char>('A' + b) + "=" + g);
        }
      }
    }
    if (!solution.conflicts.empty()) return solution;
    for (std::size_t c = 0; c < 26; ++c) {
      if (reading.guesses[c] != 0 && reading.counts[c] > 0)
        locks[c] = static_cast<std::int8_t>(reading.guesses[c] - 'a');
    }
  }
  solution.consistent = true;
  Run run(statistics, CodedLetters(reading));
  if (run.text().empty()) return solution;
  Search search(run, locks);
  Random random(Seed(run.text()));

  // Restarts until the lowest key has been met `agreeing` times: annealing by the costs
  // of a letter after three, then after four, and climbing. The lowest keys met are then
  // weighed with their words.
  FastSearch fast(statistics, run.text(), locks);
  std::vector<std::pair<int, std::vector<std::int8_t>>> met;
  int agreeing = 0;
  for (int r = 0; r < settings.most_restarts && agreeing < settings.agreeing; ++r) {
    fast.Set(fast.Shuffled(random));
    fast.Anneal(random, false, settings.rough_steps, settings.rough_hot * LetterStatistics::kScale,
                settings.rough_cold * LetterStatistics::kScale, 0);
    fast.Anneal(random, true, settings.steps, settings.hot * LetterStatistics::kScale,
                settings.cold * LetterStatistics::kScale, settings.screen * LetterStatistics::kScale);
    fast.Climb();
    // The same key, whatever the order of the plain letters it leaves unused.
    std::vector<std::int8_t> key = fast.order();
    std::sort(key.begin() + static_cast<std::ptrdiff_t>(fast.free_letters()), key.end());
    const auto same = std::find_if(met.begin(), met.end(), [&](const auto& m) { return m.second == key; });
    if (same == met.end()) met.emplace_back(fast.cost(), std::move(key));
    const int lowest = std::min_element(met.begin(), met.end())->first;
    if (fast.cost() == lowest) agreeing = same == met.end() ? 1 : agreeing + 1;
  }
  std::sort(met.begin(), met.end());
  if (met.size() > static_cast<std::size_t>(settings.polished))
    met.resize(static_cast<std::size_t>(settings.polished));
  std::vector<Search::State> found;
  for (auto& [cost, order] : met) {
    found.push_back(search.Make(std::move(order)));
  }
  const auto cheaper = [](const Search::State& a, const Search::State& b) { return a.cost < b.cost; };
  std::sort(found.begin(), found.end(), cheaper);
  Search::State best = found.front();
  const std::size_t free = search.free_letters();
  const std::size_t all = best.order.size();
  // The measure: the letters' likelihood, and with a dictionary the words' too.
  std::optional<Divider> divider;
  if (language) divider.emplace(*language);
  const auto measure = [&](const Search::State& state) {
    double score = -state.cost / LetterStatistics::kScale;
    if (divider) score += kWordWeight * divider->Best(Letters(run, state.key), nullptr);
    return score;
  };
  double best_score = measure(best);
  // The keys one swap away, each with its measure, for the words' choice and the
  // confidences (the swap of places i and j reads coded_[i], and coded_[j], otherwise).
  struct Near {
    std::size_t i, j;
    double score;
  };
  std::vector<Near> near;
  const auto survey = [&](bool all_of_them) {
    near.clear();
    for (std::size_t i = 0; i < free; ++i) {
      for (std::size_t j = i + 1; j < all; ++j) {
        const int delta = search.Delta(best, i, j);
        if (!all_of_them && divider && delta > kWordWindow * LetterStatistics::kScale) continue;
        if (divider && delta > kDoubtWindow * LetterStatistics::kScale) {
          // Far less likely by its letters: its words are taken as good as the best key's
          // (they read worse), which leaves the letter sure all the same.
          near.push_back({i, j, best_score - delta / LetterStatistics::kScale});
          continue;
        }
        search.Apply(best, i, j);
        best.cost += delta;
        near.push_back({i, j, measure(best)});
        search.Apply(best, i, j);
        best.cost -= delta;
      }
    }
  };
  if (divider) {
    for (const Search::State& other : found) {
      if (other.key == best.key) continue;
      const double score = measure(other);
      if (score > best_score) best = other, best_score = score;
    }
    for (int round = 0; round < kWordRounds; ++round) {
      survey(false);
      const auto top = std::max_element(near.begin(), near.end(),
                                        [](const Near& a, const Near& b) { return a.score < b.score; });
      if (top == near.end() || top->score <= best_score) break;
      search.Take(best, top->i, top->j, search.Delta(best, top->i, top->j));
      best_score = top->score;
    }
  }
  survey(true);
  std::array<double, 26> rival;
  rival.fill(-1e300);
  for (const Near& other : near) {
    rival[static_cast<std::size_t>(search.coded()[other.i])] = std::max(
        rival[static_cast<std::size_t>(search.coded()[other.i])], other.score);
    if (other.j < free) {
      rival[static_cast<std::size_t>(search.coded()[other.j])] = std::max(
          rival[static_cast<std::size_t>(search.coded()[other.j])], other.score);
    }
  }
  for (const Search::State& other : found) {
    if (other.key == best.key) continue;
    const double score = measure(other);
    for (std::size_t c = 0; c < 26; ++c) {
      if (other.key[c] != best.key[c] && best.key[c] >= 0) rival[c] = std::max(rival[c], score);
    }
  }
  solution.doubt.margin.fill(kNoRival);
  solution.doubt.confidence.fill(1.0);
  for (std::size_t i = 0; i < free; ++i) {
    const auto c = static_cast<std::size_t>(search.coded()[i]);
    SetDoubt(solution.doubt, c, best_score, rival[c]);
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0 || best.key[c] < 0) continue;
    solution.key[c] = static_cast<char>('a' + best.key[c]);
  }
  return solution;
}

double ScorePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                         const std::array<char, 26>& key, const Language* language) {
  Run run(statistics, CodedLetters(reading));
  const Key full = ToKey(key);
  double score = -run.Cost(full) / LetterStatistics::kScale;
  if (language) score += kWordWeight * Divider(*language).Best(Letters(run, full), nullptr);
  return score;
}

LetterDoubt PatristocratDoubt(const LetterStatistics& statistics, const BoardReading& reading,
                              const PlainKey& letters, const std::vector<PlainKey>& rivals,
                              const Language* language) {
  Run run(statistics, CodedLetters(reading));
  std::optional<Divider> divider;
  if (language) divider.emplace(*language);
  const auto measure = [&](const Key& key) {
    double score = -run.Cost(key) / LetterStatistics::kScale;
    if (divider) score += kWordWeight * divider->Best(Letters(run, key), nullptr);
    return score;
  };
  const Key key = ToKey(letters);
  const double score = measure(key);
  const double letters_score = -run.Cost(key) / LetterStatistics::kScale;
  // A key far less likely by its letters is weighed without its words, as in the solve.
  const auto near_measure = [&](const Key& near) {
    const double near_letters = -run.Cost(near) / LetterStatistics::kScale;
    if (divider && letters_score - near_letters > kDoubtWindow) return score - (letters_score - near_letters);
    return measure(near);
  };
  std::vector<std::pair<Key, double>> others;
  for (const PlainKey& rival : rivals) others.emplace_back(ToKey(rival), measure(ToKey(rival)));
  std::array<bool, 26> present{};
  for (const int c : run.text()) present[static_cast<std::size_t>(c)] = true;
  LetterDoubt doubt;
  doubt.margin.fill(kNoRival);
  doubt.confidence.fill(1.0);
  for (std::size_t c = 0; c < 26; ++c) {
    if (!present[c] || key[c] < 0) continue;
    double best = -1e300;
    // Another plain letter for c: taken from the coded letter that has it, or unused.
    for (std::int8_t p = 0; p < 26; ++p) {
      if (p == key[c]) continue;
      Key near = key;
      for (std::size_t d = 0; d < 26; ++d) {
        if (near[d] == p) near[d] = key[c];
      }
      near[c] = p;
      best = std::max(best, near_measure(near));
    }
    for (const auto& [other, other_score] : others) {
      if (other[c] != key[c]) best = std::max(best, other_score);
    }
    SetDoubt(doubt, c, score, best);
  }
  return doubt;
}

std::vector<std::string> DivideIntoWords(const Language& language, std::string_view letters) {
  Divider divider(language);
  std::vector<std::size_t> cuts;
  divider.Best(letters, &cuts);
  std::vector<std::string> words;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    words.emplace_back(letters.substr(from, cut - from));
    from = cut;
  }
  return words;
}

std::string PlainLetters(const BoardReading& reading, const std::array<char, 26>& key) {
  std::string plain;
  for (const int c : CodedLetters(reading)) {
    const char p = key[static_cast<std::size_t>(c)];
    plain += p ? p : '.';
  }
  return plain;
}

}  // namespace wordloom::solver
