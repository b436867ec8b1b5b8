// The languages the solver reads: English and four more, each a table of its own beside the
// English one (german.wlng, ...), and which of them a coded text is in.
#pragma once

#include <array>
#include <functional>
#include <optional>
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

// Which language a coded text is in, judged from the coded text alone (never its guesses,
// nor anything but the coded words), in two stages.
//
// By its shapes: the shapes of its words (how likely each language makes a word of that
// pattern, and two words side by side) and its letter counts (how well they fit the
// language's letter shares, most frequent to most frequent). A board in groups of five
// (IsPatristocrat()) has no words: its letter counts alone. Some thousands of instructions a
// word, and a LanguageDetector remembers them word by word: what the panel does at a key.
//
// By solving: each language whose shapes read the text nearly as likely as the likeliest
// one's is solved (a lighter solve than Solve()'s, guesses left out), and the language whose
// best key reads the text likeliest is taken. Tens to hundreds of millions of instructions
// (a solve per close language): what the companion commands do, and what the panel may do
// once the coded text has stood still, on a thread of its own. A text of fewer than a dozen
// letters, one with no other language close by its shapes, or a board in groups is not
// solved: its shapes' answer stands.
struct Detection {
  const LanguageName* language = nullptr;  // null: no table there, or no coded word
  double sureness = 0;                     // 0..1: the chance it is this language
  struct Score {
    const LanguageName* language;
    double log_likelihood;  // by the shapes and letter counts
    // The text's log likelihood under the best key found in that language (ScoreKey()),
    // for the languages solved.
    std::optional<double> solved_log_likelihood = std::nullopt;
  };
  // Each language whose table is there: the solved ones first, likeliest first.
  std::vector<Score> scores;
};

// Both stages: the language the commands read a puzzle in. Deterministic: the same coded
// text always gives the same Detection, to the last bit, whatever was asked before and on
// whatever thread (the last text's solves are kept, so asking again about an unchanged coded
// text costs the shapes alone). Thread-safe.
Detection DetectLanguage(const BoardReading& reading);

// The language a coded text is read in, by the companion commands and the panel alike: the
// one asked for (`asked`, a code, where it names one), else the one kept with the puzzle's
// plain text (`kept`, the code kept with a puzzle the program coded, where it names one),
// else the one `detect` finds, English where it finds none. `detect` is called only then.
const LanguageName& ReadingLanguage(std::string_view asked, std::string_view kept,
                                    const std::function<Detection()>& detect);

// The first stage alone: no solve, never a score with solved_log_likelihood.
Detection DetectLanguageByShapes(const BoardReading& reading);

// DetectLanguageByShapes() for a text that changes a little at a time (a text being typed):
// each word's share of the likelihood in every language is remembered by the word's letters
// (and those of the word before it, where the two are read as a pair), so that a change of
// one word costs the tables' look-ups for that word alone. It gives what
// DetectLanguageByShapes() gives for the same text, to the last bit, and never solves. One
// thread at a time.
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

// The text's log likelihood in `language` by its shapes and letter counts.
double LanguageLogLikelihood(const Language& language, const BoardReading& reading);

// `plain` (lower-case letters, as the solver reads a text) with each word the dictionary
// spells with accents in one way so spelt, where that keeps its number of characters (UTF-8).
std::string WithAccents(const Language& language, std::string_view plain);

}  // namespace wordloom::solver
