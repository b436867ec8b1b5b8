// The languages the solver reads: English and four more, each a table of its own beside the
// English one (german.wlng, ...), and which of them a coded text is in.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "solver/board_reading.h"
#include "solver/language.h"

namespace wordloom::solver {

struct LanguageName {
  std::string_view code;  // "de"
  std::string_view name;  // "German"
  std::string_view file;  // "german.wlng"
};

inline constexpr std::array<LanguageName, 5> kLanguages{{
    {"en", "English", kEnglishTableFile},
    {"de", "German", "german.wlng"},
    {"es", "Spanish", "spanish.wlng"},
    {"it", "Italian", "italian.wlng"},
    {"pt", "Portuguese", "portuguese.wlng"},
}};

// The language of a code ("de"), or null for a code of none.
const LanguageName* FindLanguageName(std::string_view code);

// The codes, as a usage line names them: "en, de, es, it, pt".
std::string LanguageCodes();
// What is wrong with `code` as a language code, in the words of a usage error; empty when
// it names a language.
std::string LanguageCodeError(std::string_view code);

// The table of `language` (English's from FindEnglishLanguage(), the others from the same
// folder), mapped and read on first use (thread-safe); null when it is missing or unusable.
const Language* FindLanguage(const LanguageName& language);
// Why FindLanguage() gave null, in one line; empty when it gave a table.
const std::string& LanguageProblem(const LanguageName& language);

// Which language a coded text is in, judged from the coded text alone (never its guesses):
// the shapes of its words (how likely each language makes a word of that pattern) and its
// letter counts (how well they fit the language's letter shares, most frequent to most
// frequent). The same text always gives the same answer.
struct Detection {
  const LanguageName* language = nullptr;  // null: no table there, or no coded word
  double sureness = 0;                     // 0..1: the chance it is this language
  struct Score {
    const LanguageName* language;
    double log_likelihood;
  };
  std::vector<Score> scores;  // each language whose table is there, likeliest first
};
Detection DetectLanguage(const BoardReading& reading);

// DetectLanguage() for a text that changes a little at a time (a text being typed): each
// word's share of the likelihood in every language is remembered by the word's letters (and
// those of the word before it, where the two are read as a pair), so that a change of one
// word costs the tables' look-ups for that word alone. It gives what DetectLanguage() gives
// for the same text, to the last bit. One thread at a time.
class LanguageDetector {
 public:
  Detection Detect(const BoardReading& reading);

 private:
  static constexpr std::size_t kMostRemembered = 4096;
  using Terms = std::array<double, kLanguages.size()>;
  bool looked_up_ = false;
  std::array<const Language*, kLanguages.size()> tables_{};
  std::array<std::array<double, 26>, kLanguages.size()> shares_{};
  std::unordered_map<std::string, Terms> terms_;
};

// The text's log likelihood in `language` as DetectLanguage() measures it.
double LanguageLogLikelihood(const Language& language, const BoardReading& reading);

// `plain` (lower-case letters, as the solver reads a text) with each word the dictionary
// spells with accents in one way so spelt, where that keeps its number of characters (UTF-8).
std::string WithAccents(const Language& language, std::string_view plain);

}  // namespace wordloom::solver
