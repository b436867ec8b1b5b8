#include "solver/candidates.h"

#include <algorithm>
#include <compare>
#include <limits>

#include "solver/board_reading.h"

namespace wordloom::solver {

namespace {

// Every letter of the coded word has a guess: the guesses spell one word.
bool SpeltWhole(std::string_view coded_word, const std::array<char, 26>& guesses) {
  for (const char c : coded_word) {
    const int coded = LetterIndex(c);
    if (coded >= 0 && LetterIndex(guesses[static_cast<std::size_t>(coded)]) < 0) return false;
  }
  return true;
}

}  // namespace

std::vector<WordId> CandidateIds(const Language& language, std::string_view coded_word,
                                 const std::array<char, 26>& guesses, std::size_t limit, std::size_t* total,
                                 bool real_only) {
  if (real_only && SpeltWhole(coded_word, guesses)) real_only = false;
  std::array<int, 26> guessed_for{};  // 1 + coded letter that each plain letter is guessed for
  std::array<int, 26> lock{};         // 1 + plain letter guessed for each coded letter
  for (std::size_t coded = 0; coded < 26; ++coded) {
    const int plain = LetterIndex(guesses[coded]);
    if (plain < 0) continue;
    lock[coded] = plain + 1;
    guessed_for[static_cast<std::size_t>(plain)] = static_cast<int>(coded) + 1;
  }
  std::vector<WordId> ids;
  std::size_t fitting = 0;
  for (const std::uint32_t id : language.WordsWithPattern(Pattern(coded_word))) {
    const std::string_view word = language.Word(id);
    bool fits = true;
    for (std::size_t i = 0; i < word.size() && fits; ++i) {
      const int coded = LetterIndex(coded_word[i]);
      if (coded < 0) continue;
      const int plain = word[i] - 'a';
      const int locked = lock[static_cast<std::size_t>(coded)];
      fits = locked ? locked == plain + 1 : guessed_for[static_cast<std::size_t>(plain)] == 0;
    }
    if (!fits || (real_only && !language.IsRealWord(id))) continue;
    if (ids.size() < limit) ids.push_back(id);
    ++fitting;
    // Without a count asked for, the search may stop at the limit.
    if (!total && ids.size() >= limit) break;
  }
  if (total) *total = fitting;
  return ids;
}

CandidateList Candidates(const Language& language, std::string_view coded_word,
                         const std::array<char, 26>& guesses, std::size_t limit) {
  CandidateList list;
  for (const WordId id : CandidateIds(language, coded_word, guesses, limit, &list.total, true)) {
    list.words.emplace_back(language.Word(id));
  }
  return list;
}

namespace {

// Patterns with fewer words are looked through whole: cheap, and no lists to keep.
constexpr std::size_t kListedFrom = 256;

constexpr std::uint32_t Bit(int letter) { return std::uint32_t{1} << letter; }

// The letter set of a dictionary word (lower case), by a table: this runs over every
// letter of the dictionary.
std::uint32_t LettersOf(std::string_view word) {
  static constexpr auto kBits = [] {
    std::array<std::uint32_t, 256> bits{};
    for (int letter = 0; letter < 26; ++letter) bits[static_cast<std::size_t>('a' + letter)] = Bit(letter);
    return bits;
  }();
  std::uint32_t letters = 0;
  for (const char c : word) letters |= kBits[static_cast<unsigned char>(c)];
  return letters;
}

// Each letter of a pattern once, in order of first appearance: where it first stands.
std::vector<std::size_t> FirstPlaces(std::string_view pattern) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const int name = LetterIndex(pattern[i]);
    if (name >= 0 && static_cast<std::size_t>(name) == places.size()) places.push_back(i);
  }
  return places;
}

// Pattern(word) <=> pattern, without making the word's pattern.
std::strong_ordering ComparePattern(std::string_view word, std::string_view pattern) {
  std::array<char, 26> names{};
  char next = 'A';
  for (std::size_t i = 0; i < word.size() && i < pattern.size(); ++i) {
    char shape = word[i];
    if (const int letter = LetterIndex(shape); letter >= 0) {
      char& name = names[static_cast<std::size_t>(letter)];
      if (name == 0) name = next++;
      shape = name;
    }
    if (shape != pattern[i]) return static_cast<unsigned char>(shape) <=> static_cast<unsigned char>(pattern[i]);
  }
  return word.size() <=> pattern.size();
}

}  // namespace

CandidateIndex::CandidateIndex(const Language& language)
    : language_(language), by_pattern_(language.WordsByPattern()) {
  letters_.reserve(by_pattern_.size());
  real_before_.reserve(by_pattern_.size() + 1);
  real_before_.push_back(0);
  for (const std::uint32_t id : by_pattern_) {
    letters_.push_back(LettersOf(language.Word(id)));
    longest_ = std::max(longest_, language.Word(id).size());
    real_before_.push_back(real_before_.back() + (language.IsRealWord(id) ? 1 : 0));
  }
  // A pattern of kListedFrom words or more holds two neighbouring multiples of half that
  // among its places in WordsByPattern(): only those places need their pattern worked out.
  constexpr std::size_t kStep = kListedFrom / 2;
  std::string pattern;
  std::string next_pattern = by_pattern_.empty() ? "" : Pattern(language.Word(by_pattern_[0]));
  std::size_t seen_until = 0;  // the end of the last pattern looked at
  for (std::size_t sample = 0; sample + kStep < by_pattern_.size(); sample += kStep) {
    pattern = std::move(next_pattern);
    next_pattern = Pattern(language.Word(by_pattern_[sample + kStep]));
    if (pattern != next_pattern || sample < seen_until) continue;
    const std::span<const std::uint32_t> words = WordsWithPattern(pattern);
    const auto start = static_cast<std::size_t>(words.data() - by_pattern_.data());
    seen_until = start + words.size();
    if (words.size() < kListedFrom || words.size() > std::numeric_limits<std::uint16_t>::max()) continue;
    const std::vector<std::size_t> firsts = FirstPlaces(pattern);
    PatternLists& listed = listed_.emplace_back();
    listed.start = start;
    listed.begins.assign(firsts.size() * 26 + 1, 0);
    listed.places.resize(words.size() * firsts.size());
    const auto list_of = [&](std::string_view word, std::size_t k) {
      return k * 26 + static_cast<std::size_t>(word[firsts[k]] - 'a');
    };
    // Counted first, then placed in order, so that each list runs most likely first.
    for (const std::uint32_t id : words) {
      const std::string_view word = language.Word(id);
      for (std::size_t k = 0; k < firsts.size(); ++k) ++listed.begins[list_of(word, k) + 1];
    }
    for (std::size_t b = 1; b < listed.begins.size(); ++b) listed.begins[b] += listed.begins[b - 1];
    std::vector<std::uint32_t> ends(listed.begins.begin(), listed.begins.end() - 1);
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string_view word = language.Word(words[i]);
      for (std::size_t k = 0; k < firsts.size(); ++k)
        listed.places[ends[list_of(word, k)]++] = static_cast<std::uint16_t>(i);
    }
  }
}

std::span<const std::uint32_t> CandidateIndex::WordsWithPattern(std::string_view pattern) const {
  const auto below = [&](std::uint32_t id, std::string_view p) {
    return ComparePattern(language_.Word(id), p) < 0;
  };
  const auto above = [&](std::string_view p, std::uint32_t id) {
    return ComparePattern(language_.Word(id), p) > 0;
  };
  const auto first = std::lower_bound(by_pattern_.begin(), by_pattern_.end(), pattern, below);
  const auto last = std::upper_bound(first, by_pattern_.end(), pattern, above);
  return by_pattern_.subspan(static_cast<std::size_t>(first - by_pattern_.begin()),
                             static_cast<std::size_t>(last - first));
}

const CandidateIndex::PatternLists* CandidateIndex::ListedAt(std::size_t start) const {
  const auto found = std::lower_bound(listed_.begin(), listed_.end(), start,
                                      [](const PatternLists& listed, std::size_t s) { return listed.start < s; });
  return found != listed_.end() && found->start == start ? &*found : nullptr;
}

std::vector<WordId> CandidateIndex::CandidateIds(std::string_view coded_word, const std::array<char, 26>& guesses,
                                                 std::size_t limit, std::size_t* total, bool real_only,
                                                 std::vector<std::uint32_t>* letters) const {
  if (real_only && SpeltWhole(coded_word, guesses)) real_only = false;
  if (coded_word.size() > longest_) {  // no word so long: neither its pattern nor a search is needed
    if (total) *total = 0;
    return {};
  }
  const std::span<const std::uint32_t> words = WordsWithPattern(Pattern(coded_word));
  const auto start = static_cast<std::size_t>(words.data() - by_pattern_.data());
  // The coded word's letters that have a guess: where each first stands, and its guess.
  struct Lock {
    std::size_t name;   // the letter's place in order of first appearance
    std::size_t place;  // its first place in the word
    int plain;
  };
  std::array<Lock, 26> locks{};
  std::size_t lock_count = 0;
  std::uint32_t guessed = 0;
  for (const char g : guesses) {
    if (const int plain = LetterIndex(g); plain >= 0) guessed |= Bit(plain);
  }
  std::uint32_t locked = 0;
  std::array<bool, 26> seen{};
  std::size_t names = 0;
  for (std::size_t i = 0; i < coded_word.size(); ++i) {
    const int coded = LetterIndex(coded_word[i]);
    if (coded < 0 || seen[static_cast<std::size_t>(coded)]) continue;
    seen[static_cast<std::size_t>(coded)] = true;
    if (const int plain = LetterIndex(guesses[static_cast<std::size_t>(coded)]); plain >= 0) {
      locks[lock_count++] = Lock{names, i, plain};
      locked |= Bit(plain);
    }
    ++names;
  }
  // The word's other letters differ from its guessed ones (the pattern says so), so
  // they fit when they are no letter guessed at all.
  const std::uint32_t excluded = guessed & ~locked;

  std::vector<WordId> ids;
  std::size_t fitting = 0;
  const auto take = [&](std::size_t i) {  // false once no more are wanted
    if (real_only && !language_.IsRealWord(words[i])) return true;
    if (ids.size() < limit) {
      ids.push_back(words[i]);
      if (letters) letters->push_back(letters_[start + i]);
    }
    ++fitting;
    return total || ids.size() < limit;
  };
  const auto fits = [&](std::size_t i, std::size_t skipped_lock) {
    if (letters_[start + i] & excluded) return false;
    const std::string_view word = language_.Word(words[i]);
    for (std::size_t l = 0; l < lock_count; ++l) {
      if (l != skipped_lock && word[locks[l].place] - 'a' != locks[l].plain) return false;
    }
    return true;
  };

  const PatternLists* listed = lock_count > 0 ? ListedAt(start) : nullptr;
  if (listed) {
    // Only the words holding the guess with the fewest words in its place.
    std::size_t best = 0;
    std::uint32_t best_size = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t l = 0; l < lock_count; ++l) {
      const std::size_t b = locks[l].name * 26 + static_cast<std::size_t>(locks[l].plain);
      if (listed->begins[b + 1] - listed->begins[b] < best_size) {
        best_size = listed->begins[b + 1] - listed->begins[b];
        best = l;
      }
    }
    const std::size_t b = locks[best].name * 26 + static_cast<std::size_t>(locks[best].plain);
    for (std::uint32_t p = listed->begins[b]; p < listed->begins[b + 1]; ++p) {
      if (fits(listed->places[p], best) && !take(listed->places[p])) break;
    }
  } else if (lock_count > 0 || excluded != 0) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (fits(i, lock_count) && !take(i)) break;
    }
  } else if (!real_only) {
    fitting = words.size();  // no guess bears on the word: every word of the pattern fits
    ids.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(limit, words.size())));
    if (letters) {
      letters->assign(letters_.begin() + static_cast<std::ptrdiff_t>(start),
                      letters_.begin() + static_cast<std::ptrdiff_t>(start + ids.size()));
    }
  } else {
    // No guess bears on the word: the real words of the pattern, counted beforehand.
    fitting = real_before_[start + words.size()] - real_before_[start];
    for (std::size_t i = 0; i < words.size() && ids.size() < limit; ++i) {
      if (!language_.IsRealWord(words[i])) continue;
      ids.push_back(words[i]);
      if (letters) letters->push_back(letters_[start + i]);
    }
  }
  if (total) *total = fitting;
  return ids;
}

CandidateList CandidateIndex::Candidates(std::string_view coded_word, const std::array<char, 26>& guesses,
                                         std::size_t limit) const {
  CandidateList list;
  for (const WordId id : CandidateIds(coded_word, guesses, limit, &list.total, true)) {
    list.words.emplace_back(language_.Word(id));
  }
  return list;
}

}  // namespace wordloom::solver
