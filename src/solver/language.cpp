#include "solver/language.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "solver/board_reading.h"

// The table's bytes, placed in the program by language_data.cpp.
extern "C" const unsigned char wordloom_english_table[];
extern "C" const unsigned char wordloom_english_table_end[];

namespace wordloom::solver {

namespace {

// Version 5 adds the word flags; a table of version 4 is read as one whose every word is real.
constexpr std::uint32_t kVersion = 5;
constexpr std::uint32_t kOldestVersion = 4;
constexpr std::size_t kQuadgrams = 27 * 27 * 27 * 27;
constexpr int kGap = 26;
// A pair entry: the second word's id above its bonus, coded as (bonus + 12) * 512 (bonuses
// outside -12 to 20 are cut to it).
constexpr int kPairIdBits = 18;
constexpr int kPairCodeBits = 14;
constexpr double kPairScale = 512;
constexpr double kPairOffset = 12;
constexpr double kTripleScale = 1024;

// The 32-bit key of a triple of word ids (the generator computes the same): the high
// half of splitmix64's mix. Two triples may share a key; the table keeps the larger gain,
// and a triple it lacks reads a gain by chance about once in 3,000 lookups.
// A table's entry for a letter of either case; a very unlikely one for anything else.
double PerLetter(const float* table, char letter) {
  const int index = LetterIndex(letter);
  return index >= 0 ? table[index] : -30.0;
}

std::uint32_t TripleHash(WordId first, WordId second, WordId third) {
  std::uint64_t x = (static_cast<std::uint64_t>(first) << 42) | (static_cast<std::uint64_t>(second) << 21) | third;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::uint32_t>(x >> 32);
}

// A cursor over the table that hands out aligned arrays and notices a short table.
class TableReader {
 public:
  explicit TableReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
  template <typename T>
  const T* Take(std::size_t count) {
    const std::size_t size = count * sizeof(T);
    offset_ = (offset_ + alignof(T) - 1) / alignof(T) * alignof(T);  // the table pads likewise
    if (failed_ || offset_ > bytes_.size() || bytes_.size() - offset_ < size) {
      failed_ = true;
      return nullptr;
    }
    const T* items = reinterpret_cast<const T*>(bytes_.data() + offset_);
    offset_ += size;
    return items;
  }
  bool failed() const { return failed_; }

 private:
  std::span<const std::byte> bytes_;
  std::size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace

std::optional<Language> Language::FromBytes(std::span<const std::byte> bytes, std::string& error) {
  if (reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) {
    error = "language table is not aligned";
    return std::nullopt;
  }
  TableReader reader(bytes);
  const char* magic = reader.Take<char>(4);
  const std::uint32_t* header = reader.Take<std::uint32_t>(5);
  if (!magic || !header || std::memcmp(magic, "WLNG", 4) != 0 || header[0] < kOldestVersion || header[0] > kVersion) {
    error = "not a language table of version " + std::to_string(kOldestVersion) + " to " + std::to_string(kVersion);
    return std::nullopt;
  }
  if (header[1] > (1u << kPairIdBits)) {
    error = "language table has too many words";
    return std::nullopt;
  }
  Language language;
  language.word_count_ = header[1];
  const std::uint32_t pool_bytes = header[2];
  language.pair_count_ = header[3];
  language.triple_count_ = header[4];
  language.word_offsets_ = reader.Take<std::uint32_t>(language.word_count_ + 1);
  language.word_logp_ = reader.Take<float>(language.word_count_);
  language.name_logp_ = reader.Take<float>(language.word_count_);
  language.by_pattern_ = reader.Take<std::uint32_t>(language.word_count_);
  language.pair_start_ = reader.Take<std::uint32_t>(language.word_count_ + 1);
  language.pair_entries_ = reader.Take<std::uint32_t>(language.pair_count_);
  language.pair_miss_ = reader.Take<float>(language.word_count_);
  language.triple_hashes_ = reader.Take<std::uint32_t>(language.triple_count_);
  language.triple_gain_ = reader.Take<std::uint16_t>(language.triple_count_);
  language.start_bonus_ = reader.Take<float>(language.word_count_);
  language.end_bonus_ = reader.Take<float>(language.word_count_);
  language.initial_logp_ = reader.Take<float>(26);
  language.abbreviation_logp_ = reader.Take<float>(26);
  language.quadgrams_ = reader.Take<std::uint16_t>(kQuadgrams);
  language.pool_ = reader.Take<char>(pool_bytes);
  if (header[0] >= 5) language.word_flags_ = reader.Take<std::uint8_t>(language.word_count_);
  if (reader.failed() || language.word_offsets_[language.word_count_] != pool_bytes ||
      language.pair_start_[language.word_count_] != language.pair_count_) {
    error = "language table is cut short";
    return std::nullopt;
  }
  for (std::uint32_t i = 0; i < language.word_count_; ++i) {
    if (language.word_offsets_[i] > language.word_offsets_[i + 1] || language.by_pattern_[i] >= language.word_count_ ||
        language.pair_start_[i] > language.pair_start_[i + 1]) {
      error = "language table is damaged";
      return std::nullopt;
    }
  }
  return language;
}

std::string_view Language::Word(WordId id) const {
  return {pool_ + word_offsets_[id], word_offsets_[id + 1] - word_offsets_[id]};
}

std::optional<WordId> Language::Find(std::string_view word) const {
  std::uint32_t low = 0, high = word_count_;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (Word(mid) < word) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < word_count_ && Word(low) == word) return low;
  return std::nullopt;
}

std::span<const std::uint32_t> Language::WordsWithPattern(std::string_view pattern) const {
  const std::uint32_t* begin = by_pattern_;
  const std::uint32_t* end = by_pattern_ + word_count_;
  const auto below = [&](std::uint32_t id, std::string_view p) { return Pattern(Word(id)) < p; };
  const auto above = [&](std::string_view p, std::uint32_t id) { return p < Pattern(Word(id)); };
  const std::uint32_t* first = std::lower_bound(begin, end, pattern, below);
  const std::uint32_t* last = std::upper_bound(first, end, pattern, above);
  return {first, static_cast<std::size_t>(last - first)};
}

double Language::PairBonus(WordId first, WordId second) const {
  const std::uint32_t* begin = pair_entries_ + pair_start_[first];
  const std::uint32_t* end = pair_entries_ + pair_start_[first + 1];
  const std::uint32_t* found = std::lower_bound(begin, end, second << kPairCodeBits);
  if (found != end && (*found >> kPairCodeBits) == second) {
    return static_cast<double>(*found & ((1u << kPairCodeBits) - 1)) / kPairScale - kPairOffset;
  }
  return pair_miss_[first];
}

double Language::TripleBonus(WordId first, WordId second, WordId third) const {
  const std::uint32_t hash = TripleHash(first, second, third);
  const std::uint32_t* end = triple_hashes_ + triple_count_;
  const std::uint32_t* found = std::lower_bound(triple_hashes_, end, hash);
  if (found != end && *found == hash) return triple_gain_[found - triple_hashes_] / kTripleScale;
  return 0;
}

double Language::InitialLogProbability(char letter) const { return PerLetter(initial_logp_, letter); }

double Language::AbbreviationLogProbability(char letter) const { return PerLetter(abbreviation_logp_, letter); }

double Language::LetterLogProbability(std::string_view letters) const {
  std::size_t context = kGap * 27 * 27 + kGap * 27 + kGap;
  double total = 0;
  const auto step = [&](int symbol) {
    const std::size_t index = context * 27 + static_cast<std::size_t>(symbol);
    total -= quadgrams_[index] / 256.0;
    context = index % (27 * 27 * 27);
  };
  for (char c : letters) {
    const int letter = LetterIndex(c);
    if (letter >= 0) step(letter);
  }
  step(kGap);
  return total;
}

const Language& EnglishLanguage() {
  static const Language language = [] {
    const auto* begin = reinterpret_cast<const std::byte*>(wordloom_english_table);
    const auto size = static_cast<std::size_t>(wordloom_english_table_end - wordloom_english_table);
    std::string error;
    std::optional<Language> loaded = Language::FromBytes({begin, size}, error);
    if (!loaded) throw std::runtime_error("the compiled-in English table is unusable: " + error);
    return *loaded;
  }();
  return language;
}

}  // namespace wordloom::solver
