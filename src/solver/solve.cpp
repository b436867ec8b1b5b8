#include "solver/solve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <tuple>

#include "solver/candidates.h"

// The search: the coded words are matched against dictionary words of the same pattern,
// rarest patterns first, keeping a beam of the most likely consistent partial keys (a
// word may also stay unmatched, for names and rare words). The best keys are completed
// and refined by hill climbing on the whole text's score: word frequencies, word pairs and
// triples, words opening and closing the text's parts (between punctuation), initials of
// names, and letter four-grams for the words outside the dictionary. The search scores
// pairs but not triples: on the benchmark triples changed none of its choices and doubled
// its time.

namespace wordloom::solver {

namespace {

// ==== Scoring constants (natural logs) ====
// A word left unmatched during the search; its letters are scored later.
constexpr double kUnmatchedWord = -17.0;
// An initial of a name, whose letter the search leaves open: about one letter in 26.
constexpr double kInitialInSearch = -3.3;
constexpr double kUnmatchedPerLetter = -1.0;
// A lone letter before a full stop read as an abbreviation ("n.", "A.M."), on top of how
// often its letter is one: rarer than a word.
constexpr double kAbbreviation = -3.0;
// A word outside the dictionary in a full key, on top of its letters' four-gram score.
constexpr double kOutsideWord = -9.0;
// A possessive "'s" on a dictionary word that the dictionary lacks with it.
constexpr double kPossessive = -2.5;
// In an attribution: the share of names among its words, and the cost of a word outside
// the dictionary (names often are).
constexpr double kNameShare = 0.8;
constexpr double kOutsideName = -6.0;
// A coded letter standing for itself: allowed, but newspapers avoid it.
constexpr double kSelfKey = -4.0;
// The beam: wider for texts of few words, whose search costs little per state.
constexpr std::size_t kBeamWidth = 200;
constexpr std::size_t kMaxBeamWidth = 1200;
constexpr double kBeamWork = 4000;  // beam width times words
constexpr std::size_t kCandidatesPerWord = 4000;
constexpr std::size_t kRefinedKeys = 4;
// Words read under some key, kept with their scores.
constexpr std::size_t kCachedWords = 40000;

using Key = std::array<std::int8_t, 26>;  // plain letter per coded letter, -1 = none

// A unit read under a key, as the cache of readings knows it: the unit, and the plain
// letter (or none) of each of its coded letters in alphabetical order, five bits each.
// Its text under the key follows from that alone, so no text is spelled to look it up.
struct ReadingKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::uint32_t unit = 0;
  friend bool operator==(const ReadingKey&, const ReadingKey&) = default;
};
// Twelve letters of five bits to each word: a unit of more different letters is not cached.
constexpr int kLettersPerWord = 12;
constexpr int kMaxKeyedLetters = 2 * kLettersPerWord;

std::uint64_t HashOf(const ReadingKey& key) {
  std::uint64_t h = (key.low ^ (std::uint64_t{key.unit} << 60)) * 0x9E3779B97F4A7C15ull;
  h ^= (key.high + key.unit) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return h * 0xff51afd7ed558ccdull;
}

using Reading = std::pair<double, std::optional<WordId>>;

// Units read under keys, with their scores: open addressing in a table of half again the
// entries it keeps, so that a look costs no allocation and few memory reads. Past its size
// it starts afresh (the cache only saves time), so memory stays bounded.
class ReadingCache {
 public:
  explicit ReadingCache(std::size_t entries) : limit_(entries), slots_(std::bit_ceil(entries + entries / 2)) {}

  const Reading* Find(const ReadingKey& key) const {
    for (std::size_t i = HashOf(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.round != round_) return nullptr;
      if (slot.key == key) return &slot.reading;
    }
  }

  void Add(const ReadingKey& key, const Reading& reading) {
    if (size_ >= limit_) {
      ++round_;  // every slot of an earlier round counts as empty
      size_ = 0;
    }
    std::size_t i = HashOf(key) & (slots_.size() - 1);
    while (slots_[i].round == round_) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{round_, key, reading};
    ++size_;
  }

 private:
  struct Slot {
    std::uint32_t round = 0;  // the round it was filled in; 0 never is one
    ReadingKey key;
    Reading reading;
  };
  std::size_t limit_;
  std::size_t size_ = 0;
  std::uint32_t round_ = 1;
  std::vector<Slot> slots_;
};

struct Unit {
  std::string coded;  // capitals, apostrophes kept
  int occurrences = 0;
  std::vector<std::uint32_t> candidates;
  std::uint32_t letters = 0;  // bit per coded letter
  std::vector<int> distinct;  // its different coded letters, in order
  // For each candidate, the plain letter of each of `distinct`, so the search never
  // has to spell the words again.
  std::vector<std::int8_t> readings;
  std::vector<double> log_probability;  // of each candidate, here
  // For each of `distinct`, the candidates grouped by the plain letter they give it:
  // group p of letter j is by_letter[j][group_start[j][p] .. group_start[j][p + 1]).
  std::vector<std::vector<std::uint32_t>> by_letter;
  std::vector<std::array<std::uint32_t, 27>> group_start;
  bool attribution = false;             // in the attribution, where names are likely
  int starts = 0, ends = 0;             // of its occurrences, how many open or close a part
  // "J. M. Barrie": a lone letter of an attribution that a full stop or the end follows
  // (every mark other than a blank closes a part).
  bool Initial() const { return attribution && coded.size() == 1 && ends == occurrences; }
  // "n." or "A.M." in the text: a lone letter that a full stop follows each time, an
  // abbreviation more likely than the word "a" or "I".
  int full_stops = 0;
  bool Abbreviation() const { return !attribution && coded.size() == 1 && full_stops == occurrences; }
};

struct Token {  // a unit's place in the text
  int unit;
  bool after_break;
};

std::uint32_t Bit(int letter) { return 1u << letter; }

class Problem {
 public:
  Problem(const Language& language, const BoardReading& reading, const Key& locks)
      : language_(language), locks_(locks) {
    std::unordered_map<std::string, int> index;
    for (const CodedWord& word : reading.words) {
      std::string_view rest = word.text;
      bool after_break = word.after_break;
      while (!rest.empty()) {  // hyphenated words are scored part by part
        const std::size_t hyphen = rest.find('-');
        std::string part(rest.substr(0, hyphen));
        rest = hyphen == std::string_view::npos ? std::string_view{} : rest.substr(hyphen + 1);
        while (!part.empty() && part.back() == '\'') part.pop_back();
        while (!part.empty() && part.front() == '\'') part.erase(part.begin());
        if (part.empty()) continue;
        auto [it, added] = index.try_emplace(part + (word.in_attribution ? "@" : ""), static_cast<int>(units_.size()));
        if (added) {
          units_.emplace_back();
          units_.back().coded = part;
          units_.back().attribution = word.in_attribution;
        }
        ++units_[static_cast<std::size_t>(it->second)].occurrences;
        if (rest.empty() && word.before_full_stop) ++units_[static_cast<std::size_t>(it->second)].full_stops;
        tokens_.push_back(Token{it->second, after_break || tokens_.empty()});
        after_break = false;
      }
    }
    for (std::size_t t = 0; t < tokens_.size(); ++t) {
      Unit& unit = units_[static_cast<std::size_t>(tokens_[t].unit)];
      unit.starts += tokens_[t].after_break ? 1 : 0;
      unit.ends += t + 1 == tokens_.size() || tokens_[t + 1].after_break ? 1 : 0;
    }
    std::array<char, 26> guesses{};
    for (std::size_t c = 0; c < 26; ++c) {
      if (locks_[c] >= 0) guesses[c] = static_cast<char>('a' + locks_[c]);
    }
    for (Unit& unit : units_) {
      for (char c : unit.coded) {
        if (LetterIndex(c) >= 0) unit.letters |= Bit(LetterIndex(c));
      }
      text_letters_ |= unit.letters;
      if (unit.Initial() || unit.Abbreviation()) {
        // An initial or abbreviation is no word: the search leaves it to the hill climbing,
        // which scores it.
      } else if (unit.attribution) {
        // Ranked as names: look further down the list of words, which ranks by frequency.
        unit.candidates = CandidateIds(language, unit.coded, guesses, 20 * kCandidatesPerWord);
        std::stable_sort(unit.candidates.begin(), unit.candidates.end(), [&](std::uint32_t a, std::uint32_t b) {
          return InAttribution(a) > InAttribution(b);
        });
        if (unit.candidates.size() > kCandidatesPerWord) unit.candidates.resize(kCandidatesPerWord);
      } else {
        unit.candidates = CandidateIds(language, unit.coded, guesses, kCandidatesPerWord);
      }
      for (const std::uint32_t id : unit.candidates) {
        unit.log_probability.push_back((unit.attribution ? InAttribution(id) : language.WordLogProbability(id)) +
                                       EdgeScore(unit, id) / unit.occurrences);
      }
      std::vector<std::size_t> positions;
      for (std::size_t i = 0; i < unit.coded.size(); ++i) {
        const int c = LetterIndex(unit.coded[i]);
        if (c >= 0 && std::find(unit.distinct.begin(), unit.distinct.end(), c) == unit.distinct.end()) {
          unit.distinct.push_back(c);
          positions.push_back(i);
        }
      }
      unit.readings.reserve(unit.candidates.size() * positions.size());
      for (const std::uint32_t id : unit.candidates) {
        const std::string_view word = language.Word(id);
        for (const std::size_t i : positions) unit.readings.push_back(static_cast<std::int8_t>(word[i] - 'a'));
      }
      const std::size_t distinct = unit.distinct.size();
      for (std::size_t j = 0; j < distinct; ++j) {
        std::array<std::uint32_t, 27> start{};
        for (std::size_t n = 0; n < unit.candidates.size(); ++n) ++start[static_cast<std::size_t>(unit.readings[n * distinct + j]) + 1];
        for (std::size_t p = 1; p < 27; ++p) start[p] += start[p - 1];
        std::vector<std::uint32_t> grouped(unit.candidates.size());
        std::array<std::uint32_t, 27> fill = start;
        for (std::size_t n = 0; n < unit.candidates.size(); ++n) {
          grouped[fill[static_cast<std::size_t>(unit.readings[n * distinct + j])]++] = static_cast<std::uint32_t>(n);
        }
        unit.by_letter.push_back(std::move(grouped));
        unit.group_start.push_back(start);
      }
    }
  }

  std::uint32_t text_letters() const { return text_letters_; }
  const Key& locks() const { return locks_; }

  // ==== Beam search over the units ====
  std::vector<Key> Search() {
    struct State {
      Key key;
      std::uint32_t used;  // bit per plain letter
      double score;
    };
    Key start = locks_;
    std::uint32_t used = 0;
    for (auto p : locks_) {
      if (p >= 0) used |= Bit(p);
    }
    std::vector<State> beam{{start, used, 0.0}};
    const std::size_t width = std::clamp(static_cast<std::size_t>(kBeamWork / static_cast<double>(units_.size())),
                                         kBeamWidth, kMaxBeamWidth);
    std::vector<State> next;
    std::uint32_t covered = 0;
    for (std::uint32_t c = 0; c < 26; ++c) {
      if (locks_[c] >= 0) covered |= Bit(static_cast<int>(c));
    }
    // The search order, and for each step the word pairs of the text whose second
    // word becomes known there.
    std::vector<bool> done(units_.size(), false);
    std::vector<std::size_t> order, step_of(units_.size());
    for (std::size_t step = 0; step < units_.size(); ++step) {
      const std::size_t u = NextUnit(done, covered);
      done[u] = true;
      covered |= units_[u].letters;
      order.push_back(u);
      step_of[u] = step;
    }
    std::vector<std::vector<std::size_t>> pairs_at(units_.size());  // token index of the pair's second word
    for (std::size_t t = 1; t < tokens_.size(); ++t) {
      if (tokens_[t].after_break) continue;
      const auto a = static_cast<std::size_t>(tokens_[t - 1].unit), b = static_cast<std::size_t>(tokens_[t].unit);
      pairs_at[std::max(step_of[a], step_of[b])].push_back(t);
    }
    const auto pair_score = [&](const Key& key, std::size_t step) {
      double total = 0;
      for (const std::size_t t : pairs_at[step]) {
        const auto first = Lookup(units_[static_cast<std::size_t>(tokens_[t - 1].unit)], key).second;
        if (!first) continue;
        const auto second = Lookup(units_[static_cast<std::size_t>(tokens_[t].unit)], key).second;
        if (second) total += language_.PairBonus(*first, *second);
      }
      return total;
    };
    for (std::size_t step = 0; step < units_.size(); ++step) {
      const std::size_t u = order[step];
      const Unit& unit = units_[u];
      next.clear();
      // The states grown so far are cut back now and then to the best few, and a state
      // below the last cut is never kept: memory stays bounded however many fit.
      double floor = -std::numeric_limits<double>::infinity();
      const auto better = [](const State& a, const State& b) { return a.score > b.score; };
      const auto keep = [&](const State& grown) {
        if (grown.score < floor) return;
        next.push_back(grown);
        if (next.size() < 16 * width) return;
        std::nth_element(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(4 * width), next.end(), better);
        next.resize(4 * width);
        floor = std::min_element(next.begin(), next.end(), [](const State& a, const State& b) {
                  return a.score < b.score;
                })->score;
      };
      for (const State& state : beam) {
        bool complete = true;
        for (char c : unit.coded) {
          if (LetterIndex(c) >= 0 && state.key[static_cast<std::size_t>(LetterIndex(c))] < 0) complete = false;
        }
        if (complete) {
          const auto [score, id] = Lookup(unit, state.key);
          keep({state.key, state.used,
                state.score + unit.occurrences * score + (id ? EdgeScore(unit, *id) : 0.0) + pair_score(state.key, step)});
          continue;
        }
        keep({state.key, state.used,
              state.score + unit.occurrences * (unit.Initial() || unit.Abbreviation() ? kInitialInSearch
                                                               : kUnmatchedWord + kUnmatchedPerLetter * static_cast<double>(unit.coded.size()))});
        const std::size_t distinct = unit.distinct.size();
        // Only the candidates that agree with a letter the state has fixed already.
        std::span<const std::uint32_t> group;
        for (std::size_t j = 0; j < distinct; ++j) {
          const std::int8_t k = state.key[static_cast<std::size_t>(unit.distinct[j])];
          if (k < 0) continue;
          const auto& groups = unit.group_start[j];
          const std::span<const std::uint32_t> here(unit.by_letter[j].data() + groups[static_cast<std::size_t>(k)],
                                                    groups[static_cast<std::size_t>(k) + 1] - groups[static_cast<std::size_t>(k)]);
          if (group.data() == nullptr || here.size() < group.size()) group = here;
        }
        std::vector<std::uint32_t> all;
        if (group.data() == nullptr) {
          all.resize(unit.candidates.size());
          for (std::size_t n = 0; n < all.size(); ++n) all[n] = static_cast<std::uint32_t>(n);
          group = all;
        }
        for (const std::uint32_t n : group) {
          const std::int8_t* reading = unit.readings.data() + n * distinct;
          std::uint32_t used_now = state.used;
          bool fits = true;
          for (std::size_t j = 0; j < distinct && fits; ++j) {
            const std::int8_t k = state.key[static_cast<std::size_t>(unit.distinct[j])];
            if (k >= 0) {
              fits = k == reading[j];
            } else {
              fits = !(used_now & Bit(reading[j]));
              used_now |= Bit(reading[j]);
            }
          }
          if (!fits) continue;
          State grown = state;
          grown.used = used_now;
          for (std::size_t j = 0; j < distinct; ++j) grown.key[static_cast<std::size_t>(unit.distinct[j])] = reading[j];
          grown.score += unit.occurrences * unit.log_probability[n] +
                         pair_score(grown.key, step);
          keep(grown);
        }
      }
      // Room for the duplicates that the beam drops.
      const std::size_t kept = std::min(next.size(), 4 * width);
      std::partial_sort(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(kept), next.end(), better);
      beam.clear();
      std::unordered_set<std::string_view> seen;
      for (std::size_t r = 0; r < kept && beam.size() < width; ++r) {
        const std::string_view key(reinterpret_cast<const char*>(next[r].key.data()), next[r].key.size());
        if (seen.insert(key).second) beam.push_back(next[r]);
      }
    }
    std::vector<Key> keys;
    for (const State& state : beam) keys.push_back(state.key);
    return keys;
  }

  // ==== Whole-text score and hill climbing ====
  double Score(const Key& key) {
    double total = 0;
    std::optional<WordId> previous, before_previous;
    for (const Token& token : tokens_) {
      const Unit& unit = units_[static_cast<std::size_t>(token.unit)];
      const auto [score, id] = Lookup(unit, key);
      total += score;
      if (token.after_break) previous.reset();
      if (id) total += EdgeScore(unit, *id) / unit.occurrences;
      if (id && previous) total += language_.PairBonus(*previous, *id);
      if (id && previous && before_previous) total += language_.TripleBonus(*before_previous, *previous, *id);
      before_previous = previous;
      previous = id;
    }
    for (std::size_t c = 0; c < 26; ++c) {
      if (key[c] == static_cast<std::int8_t>(c) && locks_[c] < 0 && (text_letters_ & Bit(static_cast<int>(c)))) total += kSelfKey;
    }
    return total;
  }

  // Gives every coded letter of the text a plain letter: the missing ones get the unused
  // plain letters, most common first.
  Key Complete(Key key) const {
    static constexpr std::string_view kByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
    std::uint32_t used = 0;
    for (auto p : key) {
      if (p >= 0) used |= Bit(p);
    }
    std::size_t next = 0;
    for (int c = 0; c < 26; ++c) {
      if (!(text_letters_ & Bit(c)) || key[static_cast<std::size_t>(c)] >= 0) continue;
      while (used & Bit(kByFrequency[next] - 'a')) ++next;
      key[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(kByFrequency[next] - 'a');
      used |= Bit(kByFrequency[next] - 'a');
    }
    return key;
  }

  // Every key one step away: two free coded letters swapped, or one given an unused letter.
  template <typename Visit>
  void Neighbours(const Key& key, int only_letter, Visit visit) const {
    std::uint32_t used = 0;
    for (int c = 0; c < 26; ++c) {
      if ((text_letters_ & Bit(c)) && key[static_cast<std::size_t>(c)] >= 0) used |= Bit(key[static_cast<std::size_t>(c)]);
    }
    for (int a = 0; a < 26; ++a) {
      if (!Free(a) || (only_letter >= 0 && a != only_letter)) continue;
      for (int b = 0; b < 26; ++b) {
        if (b == a || !Free(b) || (only_letter < 0 && b < a)) continue;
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

  std::pair<Key, double> Climb(Key key) {
    double best = Score(key);
    for (bool improved = true; improved;) {
      improved = false;
      Key best_key = key;
      Neighbours(key, -1, [&](const Key& candidate) {
        const double score = Score(candidate);
        if (score > best + 1e-9) {
          best = score;
          best_key = candidate;
          improved = true;
        }
      });
      key = best_key;
    }
    return {key, best};
  }

 private:
  bool Free(int coded) const { return (text_letters_ & Bit(coded)) && locks_[static_cast<std::size_t>(coded)] < 0; }

  std::size_t NextUnit(const std::vector<bool>& done, std::uint32_t covered) const {
    std::size_t best = 0;
    double best_cost = 1e300;
    for (std::size_t u = 0; u < units_.size(); ++u) {
      if (done[u]) continue;
      const Unit& unit = units_[u];
      const int letters = std::popcount(unit.letters);
      const int fresh = std::popcount(unit.letters & ~covered);
      const double cost = std::log(1.0 + static_cast<double>(unit.candidates.size())) * fresh / std::max(1, letters) -
                          0.01 * static_cast<double>(unit.coded.size());
      if (cost < best_cost) {
        best_cost = cost;
        best = u;
      }
    }
    return best;
  }

  static std::string Decode(std::string_view coded, const Key& key) {
    std::string plain(coded);
    for (char& ch : plain) {
      const int c = LetterIndex(ch);
      if (c >= 0) ch = key[static_cast<std::size_t>(c)] >= 0 ? static_cast<char>('a' + key[static_cast<std::size_t>(c)]) : '?';
    }
    return plain;
  }

  // How much the unit's openings and closings of parts of the text favour reading it as `id`.
  double EdgeScore(const Unit& unit, WordId id) const {
    return unit.starts * language_.StartBonus(id) + unit.ends * language_.EndBonus(id);
  }

  // A dictionary word's log probability in an attribution: a name, or now and then another word.
  double InAttribution(WordId id) const {
    const double word = language_.WordLogProbability(id), name = language_.NameLogProbability(id);
    const double top = std::max(word, name);
    return top + std::log((1 - kNameShare) * std::exp(word - top) + kNameShare * std::exp(name - top));
  }

  // The unit's score as `key` reads it: its frequency, or its letters when it is no word;
  // and the word, when it is one.
  std::pair<double, std::optional<WordId>> Lookup(const Unit& unit, const Key& key) {
    ReadingKey reading{0, 0, static_cast<std::uint32_t>(&unit - units_.data())};
    int shift = 0;
    const bool keyed = std::popcount(unit.letters) <= kMaxKeyedLetters;
    if (keyed) {
      for (std::uint32_t rest = unit.letters; rest != 0; rest &= rest - 1) {
        const auto plain_letter = static_cast<std::uint64_t>(key[static_cast<std::size_t>(std::countr_zero(rest))] + 1);
        std::uint64_t& word = shift < 5 * kLettersPerWord ? reading.low : reading.high;
        word |= plain_letter << (shift % (5 * kLettersPerWord));
        shift += 5;
      }
      if (const Reading* found = cache_.Find(reading)) return *found;
    }
    std::string plain = Decode(unit.coded, key);
    const std::string_view text = plain;
    const auto frequency = [&](WordId id) { return unit.attribution ? InAttribution(id) : language_.WordLogProbability(id); };
    std::pair<double, std::optional<WordId>> entry;
    std::string_view stem = text;
    if (stem.ends_with("'s")) stem.remove_suffix(2);
    if (unit.Initial()) {
      entry.first = language_.InitialLogProbability(text[0]);
    } else if (unit.Abbreviation()) {
      const double abbreviation = kAbbreviation + language_.AbbreviationLogProbability(text[0]);
      entry.second = language_.Find(text);
      entry.first = entry.second ? std::max(abbreviation, frequency(*entry.second)) : abbreviation;
    } else if ((entry.second = language_.Find(text))) {
      entry.first = frequency(*entry.second);
    } else if (const auto base = stem.size() < text.size() ? language_.Find(stem) : std::nullopt) {
      // A possessive the dictionary lacks, of a word (often a name) that it has.
      entry.first = frequency(*base) + kPossessive;
    } else {
      entry.first = (unit.attribution ? kOutsideName : kOutsideWord) + language_.LetterLogProbability(stem);
    }
    if (keyed) cache_.Add(reading, entry);
    return entry;
  }

  const Language& language_;
  Key locks_;
  std::vector<Unit> units_;
  std::vector<Token> tokens_;
  std::uint32_t text_letters_ = 0;
  ReadingCache cache_{kCachedWords};
};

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
  Key locks;
  locks.fill(-1);
  if (keep_guesses_as_locks) {
    solution.conflicts = SharedGuesses(reading);
    if (!solution.conflicts.empty()) return solution;
    for (std::size_t c = 0; c < 26; ++c) {
      if (reading.guesses[c] != 0 && reading.counts[c] > 0) locks[c] = static_cast<std::int8_t>(reading.guesses[c] - 'a');
    }
  }
  solution.consistent = true;
  Problem problem(language, reading, locks);
  const std::uint32_t letters = problem.text_letters();
  if (letters == 0) return solution;

  std::vector<Key> starts = problem.Search();
  std::vector<std::pair<Key, double>> ranked;
  for (const Key& key : starts) {
    const Key full = problem.Complete(key);
    ranked.emplace_back(full, problem.Score(full));
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (ranked.size() > kRefinedKeys) ranked.resize(kRefinedKeys);
  for (auto& [key, score] : ranked) std::tie(key, score) = problem.Climb(key);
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
    problem.Neighbours(best, c, [&](const Key& other) { rival = std::max(rival, problem.Score(other)); });
    for (const auto& [other, score] : ranked) {
      if (other[i] != best[i]) rival = std::max(rival, score);
    }
    solution.confidence[i] = rival < -1e299 ? 1.0 : 1.0 / (1.0 + std::exp(rival - best_score));
  }
  return solution;
}

double ScoreKey(const Language& language, const BoardReading& reading, const std::array<char, 26>& key) {
  Key locks;
  locks.fill(-1);
  Problem problem(language, reading, locks);
  Key full;
  for (std::size_t c = 0; c < 26; ++c) full[c] = key[c] ? static_cast<std::int8_t>(key[c] - 'a') : -1;
  return problem.Score(full);
}

std::array<double, 26> KeyConfidence(const Language& language, const BoardReading& reading,
                                     const std::array<char, 26>& key, const std::array<char, 26>& rival) {
  Key locks;
  locks.fill(-1);
  Problem problem(language, reading, locks);
  const auto to_key = [](const std::array<char, 26>& letters) {
    Key full;
    for (std::size_t c = 0; c < 26; ++c) full[c] = letters[c] ? static_cast<std::int8_t>(letters[c] - 'a') : -1;
    return full;
  };
  const Key full = to_key(key), other = to_key(rival);
  const double score = problem.Score(full);
  const double rival_score = problem.Score(other);
  std::array<double, 26> confidence{};
  const std::uint32_t letters = problem.text_letters();
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(letters & (1u << c)) || full[i] < 0) continue;
    double best_rival = -1e300;
    problem.Neighbours(full, c, [&](const Key& near) { best_rival = std::max(best_rival, problem.Score(near)); });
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
