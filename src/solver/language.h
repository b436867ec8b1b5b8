// The solver's English: a dictionary with word frequencies, word-pair and -triple statistics and
// letter four-grams, built by tools/solver/make_language.py from Debian's word lists and
// text corpora into a table file (english.wlng) that the program maps at run time.
// Immutable once loaded; shared read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom::solver {

using WordId = std::uint32_t;

class Language {
 public:
  // Reads a language table (the bytes, 8-byte aligned, stay owned by the caller and must
  // outlive the Language). Nothing, with `error` set, when the bytes are no table of this
  // version: the header must be whole and well-formed (what the table was made from, its
  // checksum), the body's arrays all there and consistent. The checksum itself is left to
  // the table's tests and its generator: checking it would read all of the table.
  static std::optional<Language> FromBytes(std::span<const std::byte> bytes, std::string& error);

  std::size_t WordCount() const { return word_count_; }
  std::string_view Word(WordId id) const;
  // Natural log of the word's probability in running text.
  double WordLogProbability(WordId id) const { return word_logp_[id]; }
  // The same among the names that sign quotations ("-- Mark Twain").
  double NameLogProbability(WordId id) const { return name_logp_[id]; }
  // The id of a word in lower case, or nothing when it is not in the dictionary.
  std::optional<WordId> Find(std::string_view word) const;
  // The ids of every word whose Pattern() is `pattern`, most likely first.
  std::span<const std::uint32_t> WordsWithPattern(std::string_view pattern) const;
  // Every word id, grouped by Pattern() in the groups' order, each group as
  // WordsWithPattern() gives it: those spans are parts of this one.
  std::span<const std::uint32_t> WordsByPattern() const { return {by_pattern_, word_count_}; }
  // A word a person would accept in a list of candidates: an entry of the word lists, not
  // an acronym, a fragment ("th") or an abbreviation ("pl", "cf") that the texts hold.
  bool IsRealWord(WordId id) const { return (word_flags_[id] & 1) != 0; }
  // Log of how much more likely `second` is right after `first` than anywhere.
  double PairBonus(WordId first, WordId second) const;
  // Log of how much more likely `third` is right after `first` `second` than right after
  // `second` alone, where that is clear (0 for a triple the table does not hold).
  double TripleBonus(WordId first, WordId second, WordId third) const;
  // Log of how much more likely the word is first (last) in a part of the text, between
  // marks other than blanks, apostrophes and hyphens, than anywhere.
  double StartBonus(WordId id) const { return start_bonus_[id]; }
  double EndBonus(WordId id) const { return end_bonus_[id]; }
  // Natural log of the letter's probability as the initial of a name that signs a
  // quotation ("-- J. M. Barrie").
  double InitialLogProbability(char letter) const;
  // The same for a lone letter before a full stop in a text ("n.", "A.M.", "53 B.C.").
  double AbbreviationLogProbability(char letter) const;
  // Log probability of a word outside the dictionary spelt `letters` (lower case,
  // apostrophes ignored), from the letter four-grams.
  double LetterLogProbability(std::string_view letters) const;
  // The word spelt with its accents (UTF-8, "größe" for "grosse"), when the word lists give
  // it one spelling with accents; empty otherwise.
  std::string_view Accented(WordId id) const;
  // Natural log of the share of running text's words that have the pattern ("ABCA", as
  // Pattern() gives it); a pattern the texts never show gets a small share.
  double PatternLogProbability(std::string_view pattern) const;
  // The table's entry for a pattern: as above for a word's; for two words side by side
  // ("AB CB", one blank between), log p(that pattern | the first word's pattern). Nothing
  // for a pattern the table lacks.
  std::optional<double> FindPatternLogProbability(std::string_view pattern) const;
  // The length of the table's longest pattern: a longer one is never seen.
  std::size_t LongestPattern() const { return longest_pattern_; }
  // Natural log of the letter's share of the letters of running text.
  double LetterShareLogProbability(char letter) const;
  // Held-out quotations for new puzzles (ASCII, letters folded, lower case); none in the
  // English table, whose puzzles come from a table of their own.
  const std::vector<std::string_view>& Quotations() const { return quotations_; }

 private:
  Language() = default;

  std::uint32_t word_count_ = 0;
  std::uint32_t pair_count_ = 0;
  // A pair entry's low bits code its bonus, in steps of 1 / pair_scale_ of a nat.
  int pair_code_bits_ = 0;
  double pair_scale_ = 0;
  const std::uint32_t* word_offsets_ = nullptr;
  const float* word_logp_ = nullptr;
  const float* name_logp_ = nullptr;
  const std::uint32_t* by_pattern_ = nullptr;
  const std::uint32_t* pair_start_ = nullptr;
  const std::uint32_t* pair_entries_ = nullptr;
  const float* pair_miss_ = nullptr;
  std::uint32_t triple_count_ = 0;
  const std::uint32_t* triple_hashes_ = nullptr;
  const std::uint16_t* triple_gain_ = nullptr;
  const float* start_bonus_ = nullptr;
  const float* end_bonus_ = nullptr;
  const float* initial_logp_ = nullptr;
  const float* abbreviation_logp_ = nullptr;
  const std::uint16_t* quadgrams_ = nullptr;
  const char* pool_ = nullptr;
  const std::uint8_t* word_flags_ = nullptr;
  const std::uint32_t* accent_offsets_ = nullptr;
  const char* accent_pool_ = nullptr;
  const float* letter_logp_ = nullptr;
  std::vector<std::string_view> quotations_;
  std::uint32_t pattern_count_ = 0;
  float unseen_pattern_logp_ = 0;
  const std::uint32_t* pattern_offsets_ = nullptr;
  const float* pattern_logp_ = nullptr;
  const char* pattern_pool_ = nullptr;
  std::size_t longest_pattern_ = 0;
};

// The file name of the English table (installed in share/wordloom/, built in
// build/language/).
inline constexpr const char* kEnglishTableFile = "english.wlng";

// Names the English table file that the functions below read; the program calls it, with
// where its own files are, before any of them. Later calls change nothing once the table
// has been read.
void SetEnglishTablePath(const std::filesystem::path& path);
// What SetEnglishTablePath() named (the other languages' tables are beside it).
std::filesystem::path EnglishTablePath();
// The English table, mapped and read on first use (thread-safe); null when the file is
// missing or no usable table.
const Language* FindEnglishLanguage();
// Why FindEnglishLanguage() gave null, in one line: "the language table is missing (PATH);
// rebuild or reinstall". Empty when it gave a table.
const std::string& EnglishLanguageProblem();
// The English table where going on without it makes no sense (tests, benchmarks): throws
// std::runtime_error with EnglishLanguageProblem() when it is missing.
const Language& EnglishLanguage();

}  // namespace wordloom::solver
