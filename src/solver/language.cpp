/*
 * Turns the bytes of a language table into a Language and answers lookups on it: words, patterns,
 * pair and triple bonuses and letter probabilities. FromBytes checks the header, then walks the
 * body in its fixed order and keeps pointers into the bytes instead of copying the arrays, so the
 * bytes must outlive the Language. The lookups do no range checks on ids; they rely on the offsets
 * FromBytes has checked and on the arrays being sorted. The English table is one shared instance,
 * read on first use from the path set beforehand. The outcome of that reading, a Language or a
 * problem text, is kept for later calls.
 */
#include "solver/language.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "solver/board_reading.h"
#include "solver/table_file.h"

namespace wordloom::solver {

namespace {

// Version 8: a header of the generator's and packages' versions with the body's checksum, a
// flag byte per word (bit 0: a word a person would accept), then the words' spellings with
// accents, the letters' shares and the held-out quotations at the end of the body; the
// width of the pairs' word ids given by each table.
constexpr std::uint32_t kVersion = 8;
// The header ("WLNG", version, body offset, text) is small; a larger offset is damage.
constexpr std::uint32_t kMostHeaderBytes = 1 << 16;
// One entry for each run of four symbols, a symbol being one of 26 letters or the gap.
constexpr std::size_t kQuadgrams = 27 * 27 * 27 * 27;
constexpr int kGap = 26;
// A pair entry: the second word's id in the table's id bits (18 for English, whose 14 bits
// left code a bonus to 1/512 of a nat; 19 for a table of more words), above its bonus, coded
// as (bonus + 12) * 2^code_bits / 32 (bonuses outside -12 to 20 are cut to it).
constexpr std::uint32_t kFewestPairIdBits = 16;
// With 20 id bits, 12 bits are left for the bonus code. The limit also keeps word ids within the
// 21-bit fields that TripleHash packs them into.
constexpr std::uint32_t kMostPairIdBits = 20;
constexpr double kPairBonusRange = 32;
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
  // The ids take 21 bits each, so different triples give different values of x before mixing; only
  // the cut to 32 bits at the end can make two of them collide.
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
    // Rounds the offset up to the type's alignment: offset 5 becomes 8 for a 4-byte type. Only the
    // offset is aligned, so the span itself must start at an address aligned for every type taken.
    offset_ = (offset_ + alignof(T) - 1) / alignof(T) * alignof(T);  // the table pads likewise
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // round when padding has carried the offset past the end.
    if (failed_ || offset_ > bytes_.size() || bytes_.size() - offset_ < size) {
      // A failure sticks: each later Take returns null too, so a caller may take many arrays in a
      // row and ask failed() once before using them.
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

// Whether the header's text, up to the body, is what the generator writes: lines
// "generator sha256 HEX", "package NAME VERSION"..., "checksum sha256 HEX", then NULs.
bool WellFormedHeaderText(std::string_view text) {
  // Without a NUL, find gives npos and the text runs to its full size.
  const std::size_t end = std::min(text.find('\0'), text.size());
  if (end == 0 || text[end - 1] != '\n') return false;
  if (text.find_first_not_of('\0', end) != std::string_view::npos) return false;
  text = text.substr(0, end);
  const auto is_digest = [](std::string_view hex) {
    return hex.size() == 64 && hex.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  };
  bool generator = false, checksum = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // The text is known to end in a newline, so newline is never npos here and the loop ends with
    // the text used up.
    text.remove_prefix(newline + 1);
    // Once the checksum line has been read, any further line is refused: it must be the last one.
    if (checksum || std::any_of(line.begin(), line.end(), [](char c) { return c < ' ' || c > '~'; })) return false;
    if (!generator) {
      // The prefix with its trailing space is 17 characters long, so substr(17) is the digest
      // alone. The first line must be this one.
      if (!line.starts_with("generator sha256 ") || !is_digest(line.substr(17))) return false;
      generator = true;
    } else if (line.starts_with("checksum sha256 ")) {
      if (!is_digest(line.substr(16))) return false;
      checksum = true;
    } else if (!line.starts_with("package ") || std::count(line.begin(), line.end(), ' ') != 2 ||
               line.find("  ") != std::string_view::npos || line.back() == ' ') {
      // A package line needs exactly two spaces, neither adjacent nor at the end, so that both
      // name and version are non-empty.
      return false;
    }
  }
  return checksum;
}

}  // namespace

// On failure this returns nullopt and puts the reason in error. The header is checked first, then
// the body's arrays are taken, and only after that are their contents looked at.
std::optional<Language> Language::FromBytes(std::span<const std::byte> bytes, std::string& error) {
  // TableReader aligns offsets, not addresses, so the start must itself be aligned to 8 for the
  // arrays to be read in place.
  if (reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) {
    error = "language table is not aligned";
    return std::nullopt;
  }
  TableReader head(bytes);
  const char* magic = head.Take<char>(4);
  const std::uint32_t* prefix = head.Take<std::uint32_t>(2);
  if (!magic || !prefix || std::memcmp(magic, "WLNG", 4) != 0 || prefix[0] != kVersion) {
    error = "not a language table of version " + std::to_string(kVersion);
    return std::nullopt;
  }
  const std::uint32_t body_offset = prefix[1];
  // The bounds come before the text check, as body_offset - 12u would wrap below 12 and the view
  // would overrun the bytes above their size. 12 is the magic's 4 bytes plus two 32-bit numbers. A
  // multiple of 8 keeps the body as aligned as the whole table.
  if (body_offset % 8 != 0 || body_offset < 12 || body_offset > kMostHeaderBytes || body_offset > bytes.size() ||
      !WellFormedHeaderText({reinterpret_cast<const char*>(bytes.data()) + 12, body_offset - 12u})) {
    error = "language table's header is damaged";
    return std::nullopt;
  }
  TableReader reader(bytes.subspan(body_offset));
  const std::uint32_t* header = reader.Take<std::uint32_t>(5);
  if (!header) {
    error = "language table is cut short";
    return std::nullopt;
  }
  const std::uint32_t pair_id_bits = header[4];
  if (pair_id_bits < kFewestPairIdBits || pair_id_bits > kMostPairIdBits) {
    error = "language table is damaged";
    return std::nullopt;
  }
  // Ids run from 0 to the count less one, so a count of exactly 2^bits still fits: 18 bits allow
  // 262,144 words.
  if (header[0] > (1u << pair_id_bits)) {
    error = "language table has too many words";
    return std::nullopt;
  }
  Language language;
  language.pair_code_bits_ = static_cast<int>(32 - pair_id_bits);
  // Codes per unit of bonus: 18 id bits leave 14 code bits, and 16384 / 32 gives 512.
  language.pair_scale_ = static_cast<double>(1u << language.pair_code_bits_) / kPairBonusRange;
  language.word_count_ = header[0];
  const std::uint32_t pool_bytes = header[1];
  language.pair_count_ = header[2];
  language.triple_count_ = header[3];
  // The order of the Takes from here on is the layout of the body; moving one shifts everything
  // read after it. Offset arrays hold one entry more than their items, so that item i spans
  // entries i to i + 1, the last item included.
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
  language.word_flags_ = reader.Take<std::uint8_t>(language.word_count_);
  const std::uint32_t* accent_bytes = reader.Take<std::uint32_t>(1);
  // The size is read through a pointer that is null when the table is short, hence the test before
  // using it; the reader's failure is reported further down.
  language.accent_offsets_ = accent_bytes ? reader.Take<std::uint32_t>(language.word_count_ + 1) : nullptr;
  language.accent_pool_ = accent_bytes ? reader.Take<char>(*accent_bytes) : nullptr;
  language.letter_logp_ = reader.Take<float>(26);
  const std::uint32_t* quotations = reader.Take<std::uint32_t>(2);
  const char* quotation_text = quotations ? reader.Take<char>(quotations[1]) : nullptr;
  const std::uint32_t* patterns = reader.Take<std::uint32_t>(3);
  if (patterns) {
    language.pattern_count_ = patterns[0];
    // The third number holds the bits of a float, copied as bytes rather than converted from an
    // integer.
    std::memcpy(&language.unseen_pattern_logp_, &patterns[2], sizeof(float));
    language.pattern_offsets_ = reader.Take<std::uint32_t>(language.pattern_count_ + 1);
    language.pattern_logp_ = reader.Take<float>(language.pattern_count_);
    language.pattern_pool_ = reader.Take<char>(patterns[1]);
  }
  // failed() must be tested first: it stops the evaluation before any null array is read. The last
  // offset of each array must equal the size of what it indexes.
  if (reader.failed() || language.word_offsets_[language.word_count_] != pool_bytes ||
      language.pair_start_[language.word_count_] != language.pair_count_ ||
      language.accent_offsets_[language.word_count_] != *accent_bytes ||
      language.pattern_offsets_[language.pattern_count_] != patterns[1]) {
    error = "language table is cut short";
    return std::nullopt;
  }
  // Offsets that never fall and end at the pool's size keep every slice inside the pool. The
  // longest length found here lets FindPatternLogProbability turn away longer patterns without a
  // search.
  for (std::uint32_t i = 0; i < language.pattern_count_; ++i) {
    if (language.pattern_offsets_[i] > language.pattern_offsets_[i + 1]) {
      error = "language table is damaged";
      return std::nullopt;
    }
    language.longest_pattern_ = std::max<std::size_t>(language.longest_pattern_, language.pattern_offsets_[i + 1] -
                                                                                     language.pattern_offsets_[i]);
  }
  // The quotations, each ending in a NUL.
  std::string_view rest(quotation_text, quotations[1]);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    language.quotations_.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  // The count must agree and nothing may be left over, which also catches a last quotation without
  // its NUL.
  if (language.quotations_.size() != quotations[0] || !rest.empty()) {
    error = "language table's quotations are damaged";
    return std::nullopt;
  }
  // The same reasoning holds for words, pairs and accents. The ids in by_pattern_ are checked too,
  // since they are passed to Word, which does not check them.
  for (std::uint32_t i = 0; i < language.word_count_; ++i) {
    if (language.word_offsets_[i] > language.word_offsets_[i + 1] ||
        language.by_pattern_[i] >= language.word_count_ || language.pair_start_[i] > language.pair_start_[i + 1] ||
        language.accent_offsets_[i] > language.accent_offsets_[i + 1]) {
      error = "language table is damaged";
      return std::nullopt;
    }
  }
  return language;
}

std::string_view Language::Accented(WordId id) const {
  return {accent_pool_ + accent_offsets_[id], accent_offsets_[id + 1] - accent_offsets_[id]};
}

double Language::PatternLogProbability(std::string_view pattern) const {
  return FindPatternLogProbability(pattern).value_or(unseen_pattern_logp_);
}

// A binary search, so the table's patterns must be sorted in string_view order. Unlike
// PatternLogProbability, it lets the caller tell a pattern the table lacks from one it holds.
std::optional<double> Language::FindPatternLogProbability(std::string_view pattern) const {
  if (pattern.size() > longest_pattern_) return std::nullopt;  // longer than any in the table
  std::uint32_t low = 0, high = pattern_count_;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const std::string_view at(pattern_pool_ + pattern_offsets_[mid],
                              pattern_offsets_[mid + 1] - pattern_offsets_[mid]);
    const int order = at.compare(pattern);  // one comparison a step
    if (order < 0) {
      low = mid + 1;
    } else if (order > 0) {
      high = mid;
    } else {
      return pattern_logp_[mid];
    }
  }
  return std::nullopt;
}

double Language::LetterShareLogProbability(char letter) const { return PerLetter(letter_logp_, letter); }

// The view points into the table and is not NUL-terminated; id must be below word_count_.
std::string_view Language::Word(WordId id) const {
  return {pool_ + word_offsets_[id], word_offsets_[id + 1] - word_offsets_[id]};
}

// An id is the word's place in spelling order, so the lower bound of the search is itself the id.
// The comparison is exact: case is not folded.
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

// Needs by_pattern_ sorted by Pattern of its words. Each probe works out one word's pattern, so
// the cost is two binary searches rather than a pass over the dictionary. Words of one pattern
// keep the table's order, and a pattern without words gives an empty span.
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
  // The id shifted up with a zero code is the smallest entry second can have, so the search lands
  // on its entry whatever the bonus. With 14 code bits, id 5 searches for 81920; an entry of 88576
  // has id 5 and code 6656, and 6656 / 512 - 12 is a bonus of 1.
  const std::uint32_t* found = std::lower_bound(begin, end, second << pair_code_bits_);
  if (found != end && (*found >> pair_code_bits_) == second) {
    return static_cast<double>(*found & ((1u << pair_code_bits_) - 1)) / pair_scale_ - kPairOffset;
  }
  // A pair not listed gets a value that depends on the first word alone.
  return pair_miss_[first];
}

// The hashes must be sorted, with the gains in the same order. A stored gain of 512 reads as 0.5;
// an unlisted triple adds nothing.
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
  // Three gaps stand before the first letter, as a number in base 27: 19682, the largest context
  // there is.
  std::size_t context = kGap * 27 * 27 + kGap * 27 + kGap;
  double total = 0;
  const auto step = [&](int symbol) {
    const std::size_t index = context * 27 + static_cast<std::size_t>(symbol);
    // The table holds negated logarithms times 256, so 512 takes 2 off the total.
    total -= quadgrams_[index] / 256.0;
    // The remainder drops the oldest of the four symbols. After the opening gaps, 'a' gives index
    // 531414 and context 19656, which is gap, gap, 'a'.
    context = index % (27 * 27 * 27);
  };
  for (char c : letters) {
    const int letter = LetterIndex(c);
    // Other characters are passed over without a gap, so "don't" scores as "dont".
    if (letter >= 0) step(letter);
  }
  // The closing gap scores how well the letters end a word; empty input gets this step alone.
  step(kGap);
  return total;
}

namespace {

// The English table: where it is, and what reading it gave.
struct English {
  // Guards path only; language and problem are written once under the read flag.
  std::mutex mutex;
  std::filesystem::path path;
  std::once_flag read;
  std::optional<Language> language;
  std::string problem;
};

English& TheEnglish() {
  static English english;
  return english;
}

// Reads the table on the first call, while other threads calling at that time wait for it. A
// failure is kept as well: later calls return the same problem and do not try again.
English& ReadEnglish() {
  English& english = TheEnglish();
  std::call_once(english.read, [&english] {
    std::filesystem::path path;
    {
      // The path is copied so that the lock is not held while the file is mapped and checked.
      std::lock_guard lock(english.mutex);
      path = english.path;
    }
    std::string error;
    const auto bytes = path.empty() ? std::nullopt : MapFile(path, error);
    if (path.empty()) {
      english.problem = "the language table is missing (no place was given for it); rebuild or reinstall";
    } else if (!bytes && error == "missing") {
      english.problem = "the language table is missing (" + path.string() + "); rebuild or reinstall";
    } else if (!bytes) {
      english.problem = "the language table " + path.string() + " cannot be read (" + error +
                        "); rebuild or reinstall";
    } else if (auto language = Language::FromBytes(*bytes, error)) {
      english.language = std::move(language);
    } else {
      english.problem = "the language table " + path.string() + " is unusable (" + error +
                        "); rebuild or reinstall";
    }
  });
  return english;
}

}  // namespace

std::filesystem::path EnglishTablePath() {
  English& english = TheEnglish();
  std::lock_guard lock(english.mutex);
  return english.path;
}

// Must run before the first reading of the table; a path set later is stored but has no effect on
// the language.
void SetEnglishTablePath(const std::filesystem::path& path) {
  English& english = TheEnglish();
  std::lock_guard lock(english.mutex);
  english.path = path;
}

// Null when the table could not be used. Otherwise the pointer leads to the one shared instance,
// so callers do not own it.
const Language* FindEnglishLanguage() {
  English& english = ReadEnglish();
  return english.language ? &*english.language : nullptr;
}

// Empty when the table was read successfully. Asking for it triggers the reading too.
const std::string& EnglishLanguageProblem() { return ReadEnglish().problem; }

// For callers that cannot go on without the table: throws with the problem text, on each call, if
// the reading failed.
const Language& EnglishLanguage() {
  const Language* language = FindEnglishLanguage();
  if (!language) throw std::runtime_error(EnglishLanguageProblem());
  return *language;
}

}  // namespace wordloom::solver
