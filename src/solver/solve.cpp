#include "solver/solve.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "solver/solve_score.h"
#include "solver/solve_search.h"
#include "solver/solve_units.h"

// A solve in three stages: the text's units (solve_units.h), the search for the most
// likely key (solve_search.h), and the measure it maximises (solve_score.h). Here: the
// locks from the guesses, the refined keys, and the doubt of each letter.

namespace wordloom::solver {

namespace {

using solving::Key;

// How many of the beam's best keys (completed) are refined by hill climbing.
constexpr std::size_t kRefinedKeys = 4;
Key ToKey(const std::array<char, 26>& letters) {
  Key key;
  for (std::size_t c = 0; c < 26; ++c) key[c] = letters[c] ? static_cast<std::int8_t>(letters[c] - 'a') : -1;
  return key;
}

PlainKey ToPlain(const Key& key) {
  PlainKey plain{};
  for (std::size_t c = 0; c < 26; ++c) plain[c] = key[c] >= 0 ? static_cast<char>('a' + key[c]) : 0;
  return plain;
}

// How many of the best keys one step away that read a letter otherwise are climbed
// from, with the letter held, for a rival that differs in more letters.
constexpr std::size_t kClimbedRivals = 2;
// Only for a letter sure by the keys one step away and the solve's other readings, by less
// than this margin (but a letter of a word read as nonsense): farther ones rarely climbed
// to a rival within the unsure margin on the benchmark.
constexpr double kClimbedWithin = 15.0;

// The dictionary word a unit reads as, a possessive's stem counting.
std::optional<WordId> DictionaryWord(const Language& language, std::string_view plain) {
  if (const auto id = language.Find(plain)) return id;
  if (plain.ends_with("'s")) return language.Find(plain.substr(0, plain.size() - 2));
  return std::nullopt;
}

// A dictionary word's log probability as the unit: a name's where that is likelier in an
// attribution.
double WordLogProbability(const Language& language, const solving::Unit& unit, WordId id) {
  const double word = language.WordLogProbability(id);
  return unit.attribution ? std::max(word, language.NameLogProbability(id)) : word;
}

// How often coded letter `c` stands in the text as `unit`, every occurrence of it counted.
int Occurrences(const solving::Unit& unit, int c) {
  return static_cast<int>(std::count(unit.coded.begin(), unit.coded.end(), static_cast<char>('A' + c))) *
         unit.occurrences;
}

// The evidence of each letter of `key` but its margin (LetterEvidence).
std::array<LetterEvidence, 26> Evidence(const Language& language, const solving::Text& text, const Key& key) {
  std::array<LetterEvidence, 26> evidence{};
  struct Read {
    std::string plain;
    std::optional<WordId> word;  // none for a word outside the dictionary, and for initials
    bool outside = false;
  };
  std::vector<Read> reads;
  int text_words = 0, text_outside = 0;
  for (const solving::Unit& unit : text.units) {
    Read read{solving::Decode(unit.coded, key), std::nullopt, false};
    if (!unit.Initial()) {
      read.word = DictionaryWord(language, read.plain);
      read.outside = !read.word && !unit.Abbreviation();
    }
    if (!unit.attribution) {
      text_words += unit.occurrences;
      text_outside += read.outside ? unit.occurrences : 0;
    }
    reads.push_back(std::move(read));
  }
  const double text_share = text_words ? static_cast<double>(text_outside) / text_words : 0.0;
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(text.letters & solving::Bit(c)) || key[i] < 0) continue;
    LetterEvidence& e = evidence[i];
    e.text_outside = text_share;
    e.commonest = kNoWordLogProbability;
    e.attribution_only = true;
    int outside = 0;
    for (std::size_t u = 0; u < text.units.size(); ++u) {
      const solving::Unit& unit = text.units[u];
      if (!(unit.letters & solving::Bit(c))) continue;
      const int here = Occurrences(unit, c);
      e.count += here;
      e.attribution_only = e.attribution_only && unit.attribution;
      const Read& read = reads[u];
      if (read.outside) outside += here;
      if (!read.word) continue;
      e.commonest = std::max(e.commonest, WordLogProbability(language, unit, *read.word));
    }
    e.outside = e.count ? static_cast<double>(outside) / e.count : 0.0;
  }
  return evidence;
}

// Each letter's LetterEvidence::near_tie_words, from the margins of `doubt`.
void NearTieWords(const solving::Text& text, const Key& key, LetterDoubt& doubt) {
  std::uint32_t near_ties = 0;
  for (int c = 0; c < 26; ++c) {
    if ((text.letters & solving::Bit(c)) && key[static_cast<std::size_t>(c)] >= 0 &&
        doubt.margin[static_cast<std::size_t>(c)] < kUnsureMargin)
      near_ties |= solving::Bit(c);
  }
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(text.letters & solving::Bit(c)) || key[i] < 0) continue;
    int count = 0, near = 0;
    for (const solving::Unit& unit : text.units) {
      if (!(unit.letters & solving::Bit(c))) continue;
      const int here = Occurrences(unit, c);
      count += here;
      if (unit.letters & near_ties & ~solving::Bit(c)) near += here;
    }
    doubt.evidence[i].near_tie_words = count ? static_cast<double>(near) / count : 0.0;
  }
}

// The doubt of each letter of `key` (scoring `score`): the best key that reads it
// otherwise among those one step away, those climbed to from the best of them with the
// letter held at its other reading, and `rivals`; with the rest of its evidence, its
// confidence. A locked letter is sure.
LetterDoubt Doubt(const Language& language, const solving::Text& text, solving::Scorer& scorer, const Key& locks,
                  const Key& key, double score, const std::vector<std::pair<Key, double>>& rivals) {
  LetterDoubt doubt;
  doubt.evidence = Evidence(language, text, key);
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (!(text.letters & solving::Bit(c)) || key[i] < 0) continue;
    double best = -1e300;
    Key best_key = key;
    const auto look = [&](const Key& other, double other_score) {
      if (other[i] != key[i] && other_score > best) {
        best = other_score;
        best_key = other;
      }
    };
    if (locks[i] < 0) {
      std::vector<std::pair<Key, double>> near;
      solving::ForEachNeighbour(text, locks, key, c,
                                [&](const Key& other) { near.emplace_back(other, scorer.Score(other)); });
      const std::size_t climbed = std::min(kClimbedRivals, near.size());
      std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(climbed), near.end(),
                        [](const auto& a, const auto& b) { return a.second > b.second; });
      for (std::size_t n = 0; n < near.size(); ++n) look(near[n].first, near[n].second);
      for (const auto& [other, other_score] : rivals) look(other, other_score);
      // A letter unsure already needs no farther rival. A letter of a word the key reads as
      // no dictionary word, in a text (the attribution aside, whose names often are none)
      // that holds such a word, is climbed from however sure: there the search may have gone
      // astray, and the climb may reach a more likely key (which then becomes the solution).
      const LetterEvidence& e = doubt.evidence[i];
      const double within = e.outside > 0 && e.text_outside > 0 ? kNoRival : kClimbedWithin;
      const auto worth_climbing = [&] { return score - best >= kUnsureMargin && score - best < within; };
      for (std::size_t n = 0; n < climbed && worth_climbing(); ++n) {
        Key held = locks;
        held[i] = near[n].first[i];
        const auto [top, top_score] = solving::Climb(text, scorer, held, near[n].first);
        look(top, top_score);
      }
    }
    doubt.margin[i] = best < -1e299 ? kNoRival : std::min(kNoRival, score - best);
    doubt.evidence[i].margin = doubt.margin[i];
    if (best > -1e299) doubt.rival[i] = ToPlain(best_key);
  }
  NearTieWords(text, key, doubt);
  for (std::size_t i = 0; i < 26; ++i) {
    if (!(text.letters & solving::Bit(static_cast<int>(i))) || key[i] < 0) continue;
    doubt.unsure[i] = UnsureOf(doubt.evidence[i]);
    doubt.confidence[i] = ConfidenceOf(doubt.evidence[i]);
  }
  return doubt;
}

// A key more likely than `key` (scoring `score`), where the doubt found one: the rival of
// the letter with the most negative margin that keeps `locks`, climbed with them held.
std::optional<std::pair<Key, double>> Higher(const solving::Text& text, solving::Scorer& scorer, const Key& locks,
                                             const Key& key, double score, const LetterDoubt& doubt) {
  std::optional<std::size_t> beaten;
  for (std::size_t c = 0; c < 26; ++c) {
    if (!(text.letters & solving::Bit(static_cast<int>(c))) || key[c] < 0 || doubt.margin[c] >= 0) continue;
    if (beaten && doubt.margin[c] >= doubt.margin[*beaten]) continue;
    const Key rival = ToKey(doubt.rival[c]);
    bool keeps = true;
    for (std::size_t l = 0; l < 26; ++l) keeps = keeps && (locks[l] < 0 || rival[l] == locks[l]);
    if (keeps) beaten = c;
  }
  if (!beaten) return std::nullopt;
  auto climbed = solving::Climb(text, scorer, locks, ToKey(doubt.rival[*beaten]));
  if (climbed.second <= score) return std::nullopt;
  return climbed;
}

Key NoLocks() {
  Key locks;
  locks.fill(-1);
  return locks;
}

// The board's guesses as locks.
Key GuessLocks(const BoardReading& reading) {
  Key locks = NoLocks();
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.guesses[c] != 0 && reading.counts[c] > 0)
      locks[c] = static_cast<std::int8_t>(reading.guesses[c] - 'a');
  }
  return locks;
}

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

// The doubt's model: the log odds that a letter is wrong, linear in its evidence, a
// logistic regression fitted (maximum likelihood by Newton's method, an L2 penalty of 0.01
// on the weights) on the 30,996 coded letters of bench/solver.sh's 300 puzzles under seeds
// 1 to 6 (wordloom_solver_bench --margins), the evidence chosen by five-fold
// cross-validation over those quotations; the other held-out quotations only measure it
// (bench/README.md). The margin weighs most; a letter whose words are rare or outside the
// dictionary, in a text that reads partly as no words, or in words shared with a letter
// near a tie, is less sure at the same margin.
constexpr double kWrongOffset = -0.4158;
constexpr double kWrongPerLogMargin = -2.1616;    // times log(1 + margin), the margin capped at kMarginCap
constexpr double kWrongPerOutside = -0.7987;      // times LetterEvidence::outside
constexpr double kWrongPerCommonest = -0.08158;   // times LetterEvidence::commonest (a log probability)
constexpr double kWrongPerTextOutside = 13.729;   // times LetterEvidence::text_outside
constexpr double kWrongPerNearTieWords = 1.1707;  // times LetterEvidence::near_tie_words
constexpr double kMarginCap = 25.0;
// A letter is unsure when its confidence is below this: the threshold that kept the right
// letters marked under 2.9 % where the model was fitted.
constexpr double kSureConfidence = 0.9429;

double ConfidenceOf(const LetterEvidence& evidence) {
  if (evidence.margin >= kNoRival) return 1.0;
  const double wrong = kWrongOffset +
                       kWrongPerLogMargin * std::log1p(std::clamp(evidence.margin, 0.0, kMarginCap)) +
                       kWrongPerOutside * evidence.outside + kWrongPerCommonest * evidence.commonest +
                       kWrongPerTextOutside * evidence.text_outside +
                       kWrongPerNearTieWords * evidence.near_tie_words;
  return 1.0 / (1.0 + std::exp(wrong));
}

bool UnsureOf(const LetterEvidence& evidence) { return ConfidenceOf(evidence) < kSureConfidence; }

Solution Solve(const Language& language, const BoardReading& reading, bool keep_guesses_as_locks, bool with_doubt) {
  Solution solution;
  Key locks = NoLocks();
  if (keep_guesses_as_locks) {
    solution.conflicts = SharedGuesses(reading);
    if (!solution.conflicts.empty()) return solution;
    locks = GuessLocks(reading);
  }
  solution.consistent = true;
  const solving::Text text = solving::ReadUnits(reading);
  const std::uint32_t letters = text.letters;
  if (letters == 0) return solution;
  solving::Scorer scorer(language, text, locks);
  solving::Search search(language, text, scorer, locks);

  std::vector<std::pair<Key, double>> ranked;
  for (const Key& key : search.Beam()) {
    const Key full = search.Complete(key);
    ranked.emplace_back(full, scorer.Score(full));
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // The beam's other keys, completed but not refined, are rivals for the doubt.
  std::vector<std::pair<Key, double>> unrefined;
  if (ranked.size() > kRefinedKeys) {
    unrefined.assign(ranked.begin() + static_cast<std::ptrdiff_t>(kRefinedKeys), ranked.end());
    ranked.resize(kRefinedKeys);
  }
  for (auto& [key, score] : ranked) std::tie(key, score) = search.Climb(key);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::pair<Key, double>> rivals(ranked.begin() + 1, ranked.end());
  rivals.insert(rivals.end(), unrefined.begin(), unrefined.end());
  Key best = ranked.front().first;
  double best_score = ranked.front().second;
  if (with_doubt) {
    solution.doubt = Doubt(language, text, scorer, locks, best, best_score, rivals);
    // The doubt's climbs, a letter held, may reach a key more likely than the search's: that
    // key, climbed free, is the solution, and the search's is a rival.
    for (int round = 0; round < kHigherKeyRounds; ++round) {
      const auto higher = Higher(text, scorer, locks, best, best_score, solution.doubt);
      if (!higher) break;
      rivals.insert(rivals.begin(), {best, best_score});
      std::tie(best, best_score) = *higher;
      solution.doubt = Doubt(language, text, scorer, locks, best, best_score, rivals);
    }
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (letters & solving::Bit(static_cast<int>(c))) solution.key[c] = static_cast<char>('a' + best[c]);
  }
  for (const auto& [key, score] : rivals) solution.alternatives.push_back(ToPlain(key));
  return solution;
}

double QuickSolveScore(const Language& language, const BoardReading& reading, double width_share) {
  const solving::Text text = solving::ReadUnits(reading);
  const Key locks = NoLocks();
  solving::Scorer scorer(language, text, locks);
  if (text.letters == 0) return 0;
  solving::Search search(language, text, scorer, locks, width_share);
  Key best = search.Complete(locks);
  double best_score = scorer.Score(best);
  for (const Key& key : search.Beam()) {
    const Key full = search.Complete(key);
    const double score = scorer.Score(full);
    if (score > best_score) std::tie(best, best_score) = std::pair(full, score);
  }
  return search.Climb(best).second;
}

double ScoreKey(const Language& language, const BoardReading& reading, const std::array<char, 26>& key) {
  const solving::Text text = solving::ReadUnits(reading);
  solving::Scorer scorer(language, text, NoLocks());
  return scorer.Score(ToKey(key));
}

LetterDoubt DoubtOf(const Language& language, const BoardReading& reading, const PlainKey& key,
                    const std::vector<PlainKey>& rivals) {
  const solving::Text text = solving::ReadUnits(reading);
  const Key locks = NoLocks();
  solving::Scorer scorer(language, text, locks);
  const Key full = ToKey(key);
  std::vector<std::pair<Key, double>> scored;
  for (const PlainKey& rival : rivals) {
    const Key other = ToKey(rival);
    scored.emplace_back(other, scorer.Score(other));
  }
  return Doubt(language, text, scorer, locks, full, scorer.Score(full), scored);
}

std::optional<PlainKey> HigherKey(const Language& language, const BoardReading& reading, const PlainKey& key,
                                  const LetterDoubt& doubt, bool keep_guesses_as_locks) {
  const solving::Text text = solving::ReadUnits(reading);
  const Key locks = keep_guesses_as_locks ? GuessLocks(reading) : NoLocks();
  solving::Scorer scorer(language, text, locks);
  const Key full = ToKey(key);
  const auto higher = Higher(text, scorer, locks, full, scorer.Score(full), doubt);
  if (!higher) return std::nullopt;
  return ToPlain(higher->first);
}

std::optional<std::string> OtherReading(const Language& language, std::string_view coded_word, const PlainKey& key,
                                        const LetterDoubt& doubt) {
  std::optional<std::size_t> least;
  for (const char ch : coded_word) {
    const int c = LetterIndex(ch);
    if (c < 0) continue;
    const auto i = static_cast<std::size_t>(c);
    if (key[i] == 0) return std::nullopt;
    if (doubt.unsure[i] && (!least || doubt.margin[i] < doubt.margin[*least])) least = i;
  }
  if (!least) return std::nullopt;
  const auto read = [&](const PlainKey& under) {
    std::string plain(coded_word);
    for (char& ch : plain) {
      const int c = LetterIndex(ch);
      if (c >= 0) ch = under[static_cast<std::size_t>(c)] ? under[static_cast<std::size_t>(c)] : '?';
    }
    return plain;
  };
  const std::string mine = read(key), other = read(doubt.rival[*least]);
  if (mine == other) return std::nullopt;
  if (!IsDictionaryReading(language, other)) return std::nullopt;
  return mine + " (or " + other + ")";
}

bool IsDictionaryReading(const Language& language, std::string_view plain_word) {
  std::string_view rest = plain_word;
  while (!rest.empty()) {
    const std::size_t hyphen = rest.find('-');
    std::string_view part = rest.substr(0, hyphen);
    rest = hyphen == std::string_view::npos ? std::string_view{} : rest.substr(hyphen + 1);
    while (!part.empty() && part.front() == '\'') part.remove_prefix(1);
    while (!part.empty() && part.back() == '\'') part.remove_suffix(1);
    if (part.empty() || language.Find(part)) continue;
    if (!part.ends_with("'s") || !language.Find(part.substr(0, part.size() - 2))) return false;
  }
  return true;
}

std::optional<Hint> NextHint(const Language& language, const BoardReading& reading) {
  const Solution solution = Solve(language, reading, true);
  if (!solution.consistent) return std::nullopt;
  return HintFrom(reading, solution.key, solution.doubt);
}

std::optional<Hint> HintFrom(const BoardReading& reading, const PlainKey& key, const LetterDoubt& doubt) {
  std::optional<Hint> hint;
  double best = -1;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] == 0 || reading.guesses[c] != 0 || key[c] == 0) continue;
    // A sure letter before any unsure one; among equally sure letters, the one standing
    // most often in the text helps most.
    const double rank = (doubt.unsure[c] ? 0.0 : 2.0) + doubt.confidence[c] + 1e-3 * reading.counts[c];
    if (rank > best) {
      best = rank;
      hint = Hint{static_cast<char>('A' + c), key[c]};
    }
  }
  return hint;
}

}  // namespace wordloom::solver
