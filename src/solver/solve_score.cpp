#include "solver/solve_score.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace wordloom::solver::solving {

namespace {

// ==== Scoring constants (natural logs) ====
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
// Units read under some key, kept with their scores.
constexpr std::size_t kCachedWords = 40000;

// Twelve letters of five bits to each word of ReadingKey: a unit of more different
// letters is not cached.
constexpr int kLettersPerWord = 12;
constexpr int kMaxKeyedLetters = 2 * kLettersPerWord;

std::uint64_t HashOf(const ReadingKey& key) {
  std::uint64_t h = (key.low ^ (std::uint64_t{key.unit} << 60)) * 0x9E3779B97F4A7C15ull;
  h ^= (key.high + key.unit) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return h * 0xff51afd7ed558ccdull;
}

}  // namespace

std::string Decode(std::string_view coded, const Key& key) {
  std::string plain(coded);
  for (char& ch : plain) {
    const int c = LetterIndex(ch);
    if (c >= 0)
      ch = key[static_cast<std::size_t>(c)] >= 0 ? static_cast<char>('a' + key[static_cast<std::size_t>(c)]) : '?';
  }
  return plain;
}

const Reading* ReadingCache::Find(const ReadingKey& key) const {
  for (std::size_t i = HashOf(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[i];
    if (slot.round != round_) return nullptr;
    if (slot.key == key) return &slot.reading;
  }
}

void ReadingCache::Add(const ReadingKey& key, const Reading& reading) {
  if (size_ >= limit_) {
    ++round_;  // every slot of an earlier round counts as empty
    size_ = 0;
  }
  std::size_t i = HashOf(key) & (slots_.size() - 1);
  while (slots_[i].round == round_) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = Slot{round_, key, reading};
  ++size_;
}

Scorer::Scorer(const Language& language, const Text& text, const Key& locks)
    : language_(language), text_(text), locks_(locks), cache_(kCachedWords) {}

double Scorer::Score(const Key& key) {
  double total = 0;
  std::optional<WordId> previous, before_previous;
  for (const Token& token : text_.tokens) {
    const Unit& unit = text_.units[static_cast<std::size_t>(token.unit)];
    const auto [score, id] = Lookup(static_cast<std::size_t>(token.unit), key);
    total += score;
    if (token.after_break) previous.reset();
    if (id) total += EdgeScore(unit, *id) / unit.occurrences;
    if (id && previous) total += language_.PairBonus(*previous, *id);
    if (id && previous && before_previous) total += language_.TripleBonus(*before_previous, *previous, *id);
    before_previous = previous;
    previous = id;
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (key[c] == static_cast<std::int8_t>(c) && locks_[c] < 0 && (text_.letters & Bit(static_cast<int>(c))))
      total += kSelfKey;
  }
  return total;
}

double Scorer::WordScore(const Unit& unit, WordId id) const {
  return (unit.attribution ? InAttribution(id) : language_.WordLogProbability(id)) +
         EdgeScore(unit, id) / unit.occurrences;
}

double Scorer::EdgeScore(const Unit& unit, WordId id) const {
  return unit.starts * language_.StartBonus(id) + unit.ends * language_.EndBonus(id);
}

double Scorer::InAttribution(WordId id) const {
  const double word = language_.WordLogProbability(id), name = language_.NameLogProbability(id);
  const double top = std::max(word, name);
  return top + std::log((1 - kNameShare) * std::exp(word - top) + kNameShare * std::exp(name - top));
}

Reading Scorer::Lookup(std::size_t unit_index, const Key& key) {
  const Unit& unit = text_.units[unit_index];
  ReadingKey reading{0, 0, static_cast<std::uint32_t>(unit_index)};
  int shift = 0;
  const bool keyed = std::popcount(unit.letters) <= kMaxKeyedLetters;
  if (keyed) {
    for (std::uint32_t rest = unit.letters; rest != 0; rest &= rest - 1) {
      const auto plain_letter = static_cast<std::uint64_t>(key[static_cast<std::size_t>(std::countr_zero(rest))] +
                                                           1);
      std::uint64_t& word = shift < 5 * kLettersPerWord ? reading.low : reading.high;
      word |= plain_letter << (shift % (5 * kLettersPerWord));
      shift += 5;
    }
    if (const Reading* found = cache_.Find(reading)) return *found;
  }
  std::string plain = Decode(unit.coded, key);
  const std::string_view text = plain;
  const auto frequency = [&](WordId id) {
    return unit.attribution ? InAttribution(id) : language_.WordLogProbability(id);
  };
  Reading entry;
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

}  // namespace wordloom::solver::solving
