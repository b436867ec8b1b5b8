// Dictionary words that fit a coded word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/language.h"

namespace wordloom::solver {

struct CandidateList {
  std::vector<std::string> words;  // at most the limit asked for, most likely first
  std::size_t total = 0;           // how many words fit in all
};

// Real words (Language::IsRealWord) fitting the coded word's pattern and the guesses
// (plain letter per coded letter, 0 for none; either case), most likely first: the lists
// a person reads. A coded letter with a guess must read as it; one without may not read as
// a letter guessed for another. A word of the dictionary that is no real word is listed
// only when the guesses spell it whole.
CandidateList Candidates(const Language& language, std::string_view coded_word,
                         const std::array<char, 26>& guesses, std::size_t limit);

// Every dictionary word that fits, as word ids (the solver's wider vocabulary; with
// `real_only`, Candidates' words); `total`, when given, gets how many fit in all.
std::vector<WordId> CandidateIds(const Language& language, std::string_view coded_word,
                                 const std::array<char, 26>& guesses, std::size_t limit,
                                 std::size_t* total = nullptr, bool real_only = false);

// The same answers as CandidateIds, found without a pass over every word of the pattern:
// each word's set of letters, and for the patterns with many words the words holding each
// letter at each of the pattern's letters, so that a coded word with guesses looks only
// at the words that hold its rarest guess in its place. Built at once from the whole
// dictionary (some milliseconds, a megabyte and a half), read-only after: threads may share it.
class CandidateIndex {
 public:
  explicit CandidateIndex(const Language& language);

  // `letters`, when given, gets each id's set of letters (bit k: 'a' + k), from the index.
  std::vector<WordId> CandidateIds(std::string_view coded_word, const std::array<char, 26>& guesses,
                                   std::size_t limit, std::size_t* total = nullptr, bool real_only = false,
                                   std::vector<std::uint32_t>* letters = nullptr) const;
  CandidateList Candidates(std::string_view coded_word, const std::array<char, 26>& guesses,
                           std::size_t limit) const;
  // The length of the longest word of the dictionary: a coded word longer than that has none.
  std::size_t longest() const { return longest_; }

 private:
  // The words of one pattern by the letter each holds at each of the pattern's letters.
  struct PatternLists {
    std::size_t start = 0;              // of the pattern's words in WordsByPattern()
    std::vector<std::uint32_t> begins;  // (pattern letter * 26 + letter) -> start in `places`, and the end
    std::vector<std::uint16_t> places;  // positions in the pattern's words, ascending in each list
  };
  // Language::WordsWithPattern's span, found without making each probed word's pattern.
  std::span<const std::uint32_t> WordsWithPattern(std::string_view pattern) const;
  const PatternLists* ListedAt(std::size_t start) const;

  const Language& language_;
  std::span<const std::uint32_t> by_pattern_;
  std::vector<std::uint32_t> letters_;      // bit k: letter 'a' + k is in the word, for each id of by_pattern_
  std::vector<std::uint32_t> real_before_;  // real words before each place of by_pattern_ (and the end)
  std::vector<PatternLists> listed_;        // by start
  std::size_t longest_ = 0;
};

}  // namespace wordloom::solver
