#include "solver/languages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "solver/patristocrat.h"
#include "solver/solve.h"
#include "solver/table_file.h"

namespace wordloom::solver {

namespace {

// The letter counts, matched to a language's shares by rank, favour the languages whose
// texts have a few very common letters: they weigh half.
constexpr double kLetterCountWeight = 0.5;
// English is taken unless another language reads the text clearly likelier (by this much
// in natural log): most puzzles are English, and the other tables, made from small
// corpora, read short texts of any language likelier than their size warrants.
constexpr double kEnglishLogPrior = 6.0;
// The tables hold the patterns of two words side by side of fewer characters than this.
constexpr std::size_t kPairPatternLength = 12;
// The words' and the letters' evidence overlap (a word's letters are counted in both): the
// sum of both would be too sure, so the shapes' chance is tempered by this much.
constexpr double kSurenessTemperature = 4.0;
// The shapes tell the Romance languages apart badly: every language whose shapes read the
// text within this much of the likeliest is solved (guesses left out), and the one whose
// best key reads the text likeliest is taken (English with its prior, as for the shapes).
// The keys' scores are log likelihoods of the text itself, so they compare across
// languages as they stand; their chance is tempered by this much (on the benchmark's
// quotations, the top choice is then about as often right as its chance says).
constexpr double kSolveMargin = 10.0;
constexpr double kSolvedTemperature = 8.0;
// The solves are lighter than the solver's own (half its beam, the best key alone climbed):
// on the benchmark that costs about 1 in 300 a right answer and takes 40 % of the work off.
constexpr double kDetectionBeamShare = 0.5;
// A text of fewer letters than this (the benchmark's shortest quotations have 12) is too
// short for a solve to say much: its shapes alone decide, English kept unless another
// language is clearly likelier.
constexpr int kLeastLettersToSolve = 12;

struct Table {
  std::once_flag read;
  const Language* language = nullptr;
  std::optional<Language> own;
  std::string problem;
};

Table& TableOf(const LanguageName& name) {
  static std::array<Table, kLanguages.size()> tables;
  return tables[static_cast<std::size_t>(&name - kLanguages.data())];
}

}  // namespace

const LanguageName* FindLanguageName(std::string_view code) {
  for (const LanguageName& language : kLanguages) {
    if (language.code == code) return &language;
  }
  return nullptr;
}

const LanguageName& ReadingLanguage(std::string_view asked, std::string_view kept,
                                    const std::function<Detection()>& detect) {
  if (const LanguageName* named = FindLanguageName(asked)) return *named;
  if (const LanguageName* named = FindLanguageName(kept)) return *named;
  const Detection detection = detect();
  return detection.language ? *detection.language : kLanguages[0];
}

std::string LanguageCodes() {
  std::string codes;
  for (const LanguageName& language : kLanguages)
    codes += (codes.empty() ? "" : ", ") + std::string(language.code);
  return codes;
}

std::string LanguageCodeError(std::string_view code) {
  if (FindLanguageName(code)) return "";
  return "a language is one of " + LanguageCodes() + "; not '" + std::string(code) + "'";
}

const Language* FindLanguage(const LanguageName& name) {
  Table& table = TableOf(name);
  std::call_once(table.read, [&table, &name] {
    if (&name == &kLanguages[0]) {
      table.language = FindEnglishLanguage();
      if (!table.language) table.problem = EnglishLanguageProblem();
      return;
    }
    const std::filesystem::path english = EnglishTablePath();
    const std::filesystem::path path = english.parent_path() / std::string(name.file);
    std::string error;
    const auto bytes = english.empty() ? std::nullopt : MapFile(path, error);
    const std::string what = "the " + std::string(name.name) + " table ";
    if (english.empty()) {
      table.problem = what + "is missing (no place was given for it); rebuild or reinstall";
    } else if (!bytes && error == "missing") {
      table.problem = what + "is missing (" + path.string() + "); rebuild or reinstall";
    } else if (!bytes) {
      table.problem = what + path.string() + " cannot be read (" + error + "); rebuild or reinstall";
    } else if (auto language = Language::FromBytes(*bytes, error)) {
      table.own = std::move(language);
      table.language = &*table.own;
    } else {
      table.problem = what + path.string() + " is unusable (" + error + "); rebuild or reinstall";
    }
  });
  return table.language;
}

const std::string& LanguageProblem(const LanguageName& name) {
  FindLanguage(name);
  return TableOf(name).problem;
}

namespace {

// Whether `word` is read as a pair with `before` (the last word before it outside the
// attribution, or null): a short word right after another, in the same clause.
bool ReadAsPair(const CodedWord* before, const CodedWord& word) {
  return before && !word.after_break && before->text.size() + word.text.size() < kPairPatternLength;
}

// A word's share of a text's log likelihood in `language`, from its pattern and, when it is
// read as a pair, the patterns of the first word and of the two together ("AB CB").
double WordTerm(const Language& language, const std::string& pattern, const std::string* first,
                const std::string* pair_pattern) {
  if (!pair_pattern) return language.PatternLogProbability(pattern);
  std::optional<double> pair = language.FindPatternLogProbability(*pair_pattern);
  if (!pair)
    pair = language.FindPatternLogProbability(*first + " ").value_or(0) + language.PatternLogProbability(pattern);
  return *pair;
}

// The language's letter shares, most frequent first.
std::array<double, 26> SortedShares(const Language& language) {
  std::array<double, 26> shares{};
  for (int c = 0; c < 26; ++c)
    shares[static_cast<std::size_t>(c)] = language.LetterShareLogProbability(static_cast<char>('a' + c));
  std::sort(shares.begin(), shares.end(), std::greater<>());
  return shares;
}

// The letter counts, most frequent first.
std::array<int, 26> SortedCounts(const std::array<int, 26>& letter_counts) {
  std::array<int, 26> counts = letter_counts;
  // By insertion: 26 numbers, most of them often 0.
  for (std::size_t i = 1; i < counts.size(); ++i) {
    const int n = counts[i];
    std::size_t at = i;
    for (; at > 0 && counts[at - 1] < n; --at) counts[at] = counts[at - 1];
    counts[at] = n;
  }
  return counts;
}

// Adds the letter counts' share to `total`, most frequent against the most frequent share;
// `counts` sorted by SortedCounts().
double WithSortedLetters(double total, const std::array<int, 26>& counts, const std::array<double, 26>& shares) {
  for (std::size_t i = 0; i < 26; ++i) total += kLetterCountWeight * counts[i] * shares[i];
  return total;
}

double WithLetters(double total, const std::array<int, 26>& letter_counts, const std::array<double, 26>& shares) {
  return WithSortedLetters(total, SortedCounts(letter_counts), shares);
}

// What the detection reads of a board: the coded words (their cells, marks and breaks),
// never the guesses.
std::string DetectionKey(const BoardReading& reading) {
  std::string key;
  for (const CodedWord& word : reading.words) {
    key += word.text;
    key += static_cast<char>('0' + word.after_break + 2 * word.in_attribution + 4 * word.before_full_stop);
    for (const int cell : word.cells) key += static_cast<char>(cell + 1);
    key += '\0';
  }
  return key;
}

double Prior(const LanguageName& name);

// The solved keys' scores of the languages close by their shapes (`scores`, likeliest
// first), in their order; nothing for those not solved. The last text's are kept: a
// command asks more than once about one puzzle, and the panel again after a guess or a
// redraw, which leave the coded text as it was.
std::vector<std::optional<double>> SolvedScores(const std::vector<Detection::Score>& scores,
                                                const BoardReading& reading) {
  static std::mutex mutex;
  static std::string last_key;
  static std::vector<std::pair<const LanguageName*, std::optional<double>>> last;
  std::string key = DetectionKey(reading);
  std::vector<std::optional<double>> solved(scores.size());
  {
    std::lock_guard lock(mutex);
    if (key == last_key && last.size() == scores.size()) {
      bool same = true;
      for (std::size_t i = 0; i < scores.size(); ++i) {
        same = same && last[i].first == scores[i].language;
        solved[i] = last[i].second;
      }
      if (same) return solved;
      solved.assign(scores.size(), std::nullopt);
    }
  }
  int letters = 0;
  for (const int count : reading.counts) letters += count;
  const double best_shapes = scores.front().log_likelihood;
  // With one language alone within the margin there is nothing to compare; a board in
  // groups of five is no text of words: its letter counts alone.
  const bool close = scores.size() > 1 && scores[1].log_likelihood >= best_shapes - kSolveMargin;
  if (close && letters >= kLeastLettersToSolve && !IsPatristocrat(reading)) {
    for (std::size_t i = 0; i < scores.size() && scores[i].log_likelihood >= best_shapes - kSolveMargin; ++i) {
      const Language& language = *FindLanguage(*scores[i].language);
      solved[i] = QuickSolveScore(language, reading, kDetectionBeamShare) + Prior(*scores[i].language);
    }
  }
  std::lock_guard lock(mutex);
  last_key = std::move(key);
  last.clear();
  for (std::size_t i = 0; i < scores.size(); ++i) last.emplace_back(scores[i].language, solved[i]);
  return solved;
}

// The scores by the shapes made into a detection: likeliest first (a tie goes to the
// language listed first), sure by the shapes' tempered chance.
Detection ByShapes(std::vector<Detection::Score> scores) {
  Detection detection;
  detection.scores = std::move(scores);
  if (detection.scores.empty()) return detection;
  std::stable_sort(
      detection.scores.begin(), detection.scores.end(),
      [](const Detection::Score& a, const Detection::Score& b) { return a.log_likelihood > b.log_likelihood; });
  const double best_shapes = detection.scores.front().log_likelihood;
  detection.language = detection.scores.front().language;
  double sum = 0;
  for (const auto& score : detection.scores)
    sum += std::exp((score.log_likelihood - best_shapes) / kSurenessTemperature);
  detection.sureness = 1 / sum;
  return detection;
}

// A detection by the shapes (ByShapes()) settled by solving: the close languages solved,
// and the one whose key reads the text likeliest taken.
Detection BySolving(Detection detection, const BoardReading& reading) {
  if (detection.scores.empty()) return detection;
  const double best_shapes = detection.scores.front().log_likelihood;
  const std::vector<std::optional<double>> solved = SolvedScores(detection.scores, reading);
  if (std::none_of(solved.begin(), solved.end(), [](const auto& score) { return score.has_value(); }))
    return detection;
  for (std::size_t i = 0; i < solved.size(); ++i) detection.scores[i].solved_log_likelihood = solved[i];
  // The languages solved first, by their keys' scores; the rest by their shapes.
  std::stable_sort(detection.scores.begin(), detection.scores.end(),
                   [](const Detection::Score& a, const Detection::Score& b) {
                     if (a.solved_log_likelihood.has_value() != b.solved_log_likelihood.has_value())
                       return a.solved_log_likelihood.has_value();
                     if (a.solved_log_likelihood) return *a.solved_log_likelihood > *b.solved_log_likelihood;
                     return a.log_likelihood > b.log_likelihood;
                   });
  const Detection::Score& first = detection.scores.front();
  detection.language = first.language;
  double sum = 0;
  for (const auto& score : detection.scores) {
    if (score.solved_log_likelihood) {
      sum += std::exp((*score.solved_log_likelihood - *first.solved_log_likelihood) / kSolvedTemperature);
    } else {
      sum += std::exp((score.log_likelihood - best_shapes) / kSurenessTemperature);
    }
  }
  detection.sureness = 1 / sum;
  return detection;
}

double Prior(const LanguageName& name) { return &name == &kLanguages[0] ? kEnglishLogPrior : 0.0; }

}  // namespace

double LanguageLogLikelihood(const Language& language, const BoardReading& reading) {
  double total = 0;
  // The words' shapes; an attribution's names say little of the language. A short word
  // right after another, by the shape of the two together where the table knows it (the
  // letters they share), else by its own, with the share that the table's pairs after the
  // first word's shape leave to the pairs it lacks. A board in groups of five has no words'
  // shapes to read: its letters alone.
  const CodedWord* before = nullptr;
  const bool groups = IsPatristocrat(reading);
  for (const CodedWord& word : reading.words) {
    if (word.in_attribution || groups) continue;
    const std::string pattern = Pattern(word.text);
    if (ReadAsPair(before, word)) {
      const std::string first = Pattern(before->text);
      const std::string pair = Pattern(before->text + " " + word.text);
      total += WordTerm(language, pattern, &first, &pair);
    } else {
      total += WordTerm(language, pattern, nullptr, nullptr);
    }
    before = &word;
  }
  return WithLetters(total, reading.counts, SortedShares(language));
}

Detection DetectLanguageByShapes(const BoardReading& reading) {
  if (reading.words.empty()) return {};
  std::vector<Detection::Score> scores;
  for (const LanguageName& name : kLanguages) {
    if (const Language* language = FindLanguage(name)) {
      scores.push_back({&name, LanguageLogLikelihood(*language, reading) + Prior(name)});
    }
  }
  return ByShapes(std::move(scores));
}

Detection DetectLanguage(const BoardReading& reading) {
  return BySolving(DetectLanguageByShapes(reading), reading);
}

Detection LanguageDetector::Detect(const BoardReading& reading) {
  if (reading.words.empty()) return {};
  if (!looked_up_) {
    for (std::size_t l = 0; l < kLanguages.size(); ++l) {
      tables_[l] = FindLanguage(kLanguages[l]);
      if (tables_[l]) shares_[l] = SortedShares(*tables_[l]);
    }
    looked_up_ = true;
  }
  // Each word's terms in every language, as LanguageLogLikelihood() adds them, in its order.
  std::array<double, kLanguages.size()> totals{};
  const CodedWord* before = nullptr;
  std::string key;
  const bool groups = IsPatristocrat(reading);
  for (const CodedWord& word : reading.words) {
    if (word.in_attribution || groups) continue;
    const bool as_pair = ReadAsPair(before, word);
    // A word alone longer than every table's longest pattern (a text typed without gaps)
    // has the unseen pattern's share in each: found at once, with no pattern made and
    // nothing remembered.
    bool unseen = !as_pair;
    for (std::size_t l = 0; l < kLanguages.size() && unseen; ++l) {
      unseen = !tables_[l] || word.text.size() > tables_[l]->LongestPattern();
    }
    if (unseen) {
      for (std::size_t l = 0; l < kLanguages.size(); ++l) {
        if (tables_[l]) totals[l] += tables_[l]->PatternLogProbability(word.text);  // too long to be found
      }
      before = &word;
      continue;
    }
    // A word's terms depend on its letters' shape and, read as a pair, on the two words'.
    key.assign(as_pair ? before->text : std::string_view());
    if (as_pair) key += ' ';
    key += word.text;
    auto found = terms_.find(key);
    if (found == terms_.end()) {
      if (terms_.size() >= kMostRemembered) terms_.clear();
      Terms terms{};
      const std::string pattern = Pattern(word.text);
      const std::string first = as_pair ? Pattern(before->text) : std::string();
      const std::string pair = as_pair ? Pattern(key) : std::string();
      for (std::size_t l = 0; l < kLanguages.size(); ++l) {
        if (tables_[l])
          terms[l] = WordTerm(*tables_[l], pattern, as_pair ? &first : nullptr, as_pair ? &pair : nullptr);
      }
      found = terms_.emplace(key, terms).first;
    }
    for (std::size_t l = 0; l < kLanguages.size(); ++l) totals[l] += found->second[l];
    before = &word;
  }
  std::vector<Detection::Score> scores;
  const std::array<int, 26> counts = SortedCounts(reading.counts);  // the same for every language
  for (std::size_t l = 0; l < kLanguages.size(); ++l) {
    if (!tables_[l]) continue;
    scores.push_back({&kLanguages[l], WithSortedLetters(totals[l], counts, shares_[l]) + Prior(kLanguages[l])});
  }
  return ByShapes(std::move(scores));
}

std::string WithAccents(const Language& language, std::string_view plain) {
  std::string out;
  std::size_t i = 0;
  while (i < plain.size()) {
    if (LetterIndex(plain[i]) < 0) {
      out += plain[i++];
      continue;
    }
    std::size_t end = i;
    while (end < plain.size() && LetterIndex(plain[end]) >= 0) ++end;
    const std::string_view word = plain.substr(i, end - i);
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>('a' + LetterIndex(c));
    std::string_view accented;
    if (const auto id = language.Find(lower)) accented = language.Accented(*id);
    // Characters, not bytes: a UTF-8 continuation byte starts none.
    const auto characters = std::count_if(accented.begin(), accented.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (!accented.empty() && static_cast<std::size_t>(characters) == word.size() && word == lower) {
      out += accented;
    } else {
      out += word;
    }
    i = end;
  }
  return out;
}

}  // namespace wordloom::solver
