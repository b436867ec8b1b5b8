// A full solution of a board, and the next hint.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/board_reading.h"
#include "solver/language.h"

namespace wordloom::solver {

using PlainKey = std::array<char, 26>;  // plain letter per coded letter, 0 = none

// What a key's reading says of one of its letters, besides the margin: how often it
// stands, and what the words holding it read as under the key.
struct LetterEvidence {
  double margin = 0;  // as LetterDoubt::margin
  int count = 0;      // occurrences in the text (not weighed: it told nothing more on the benchmark)
  // Of its occurrences, the share in words that are no dictionary word under the key.
  double outside = 0;
  // Every word holding it stands in the attribution (not weighed: it told nothing more on
  // the benchmark once the other evidence was weighed).
  bool attribution_only = false;
  // Natural log of the probability of the commonest dictionary word holding it
  // (kNoWordLogProbability when none does).
  double commonest = 0;
  // Of the words of the text outside the attribution, the share that are no dictionary
  // word under the key: a key that reads nonsense is unsure all over.
  double text_outside = 0;
  // Of its occurrences, the share in words holding another letter whose margin is under
  // kUnsureMargin: a letter sharing a word with a near tie may be part of the other reading.
  double near_tie_words = 0;
};

inline constexpr double kNoWordLogProbability = -20.0;

// How sure a key is of each of its letters. The margin: for each coded letter of the
// text, how much less likely (natural log of the solver's measure) the best key found
// that reads the letter otherwise is; the keys looked at are those one step away (two
// letters swapped, or one given an unused letter) and the other readings the solve came
// upon. The margin and the rest of the letter's evidence give its confidence, and the
// letter is unsure when that is low (UnsureOf()).
struct LetterDoubt {
  std::array<double, 26> margin{};      // kNoRival where no other key was found, or the letter is locked
  std::array<bool, 26> unsure{};        // UnsureOf() its evidence
  std::array<double, 26> confidence{};  // 0..1: ConfidenceOf() its evidence
  std::array<PlainKey, 26> rival{};     // that best other key, where one was found
  // What the confidence weighs (left empty for boards in groups).
  std::array<LetterEvidence, 26> evidence{};
};

inline constexpr double kNoRival = 1e9;

// A margin (natural log): the doubt climbs to farther rivals only for a letter sure by at
// least this much by the nearer ones (a saving the model was fitted with), a letter within
// it of its rival is a near tie to the other letters of its words
// (LetterEvidence::near_tie_words), and boards in groups, whose letters stand in no words,
// are unsure of a letter by it alone.
inline constexpr double kUnsureMargin = 3.8;

// The share of letters right among those of this evidence, as the benchmark found it: a
// logistic model fitted on bench/solver.sh's quotations (see bench/README.md). A locked
// letter, and one no other key reads otherwise, is sure (1).
double ConfidenceOf(const LetterEvidence& evidence);
// Whether a letter of this evidence is unsure: its confidence is below 0.9429.
bool UnsureOf(const LetterEvidence& evidence);

struct Solution {
  bool consistent = false;             // false: no key fits the locks
  PlainKey key{};                      // 0 = not in text
  LetterDoubt doubt;                   // a locked letter is sure
  std::vector<PlainKey> alternatives;  // the search's other keys: the refined, then the rest of its beam
  std::vector<std::string> conflicts;  // e.g. "Q=e and X=e"
};

// The most likely key for the coded text (with its doubt, the most likely key the search and
// the doubt came upon). With `keep_guesses_as_locks`, the board's
// guesses stay as they are (a locked letter is sure); when two coded letters share a guess
// no key fits, and each such pair is named in `conflicts`. Without `with_doubt` the
// solution's doubt is left empty (it costs about as much as the solve).
Solution Solve(const Language& language, const BoardReading& reading, bool keep_guesses_as_locks = true,
               bool with_doubt = true);

// How likely the text reads under `key` (plain letter per coded letter, 0 = none; natural
// log, up to a constant): the measure Solve() maximises, taken with nothing locked. The
// board's guesses are no locks here: a guessed letter standing for itself costs what any
// letter standing for itself costs, where Solve() with the guesses as locks lets it stand
// free. So the keys of a solve with the guesses and of one without them are scored on one
// scale, and their difference says how much less likely the guesses make the text.
double ScoreKey(const Language& language, const BoardReading& reading, const std::array<char, 26>& key);

// ScoreKey() of the best key a lighter search finds, guesses left out: a beam `width_share`
// of Solve()'s, its best key alone climbed. For comparing languages, where a near-best key
// does as well as the best.
double QuickSolveScore(const Language& language, const BoardReading& reading, double width_share);

// How sure `key` is of each letter (LetterDoubt), judged as if nothing were locked: the
// keys one step away, and each of `rivals` (other readings, such as a solve's
// alternatives or the solve without the guesses) where it reads the letter otherwise.
LetterDoubt DoubtOf(const Language& language, const BoardReading& reading, const PlainKey& key,
                    const std::vector<PlainKey>& rivals);

// How many times at most a key the doubt finds more likely replaces the solution (in
// Solve(), and in a judgement that calls HigherKey() itself).
inline constexpr int kHigherKeyRounds = 3;

// A key more likely than `key` where its doubt (as DoubtOf() gives it) found a rival that
// scores above it: that rival, climbed with the board's guesses held (with
// `keep_guesses_as_locks`, and only a rival that keeps them). Solve() returns such a key
// already; this is for a key solved without its doubt. Nothing when no rival beats `key`.
std::optional<PlainKey> HigherKey(const Language& language, const BoardReading& reading, const PlainKey& key,
                                  const LetterDoubt& doubt, bool keep_guesses_as_locks = true);

// A coded word's other reading where the doubt marks one of its letters unsure: the word as
// `key` reads it, and as the rival key of its least sure letter reads it, as "like (or
// life)". Nothing when every letter of the word is sure, one has no plain letter, or the
// other reading is no word of the dictionary (a possessive's stem counts).
std::optional<std::string> OtherReading(const Language& language, std::string_view coded_word, const PlainKey& key,
                                        const LetterDoubt& doubt);

// Whether a plain word reads as the dictionary's: each part of a hyphenated word a word of
// it, apostrophes at the ends left out, a possessive's stem counting.
bool IsDictionaryReading(const Language& language, std::string_view plain_word);

struct Hint {
  char coded;  // 'Q'
  char plain;  // 't'
};

// The surest letter of the solution among the coded letters without a guess (an unsure
// letter only when no sure one is left); nothing when every coded letter has a guess or no
// key fits the guesses.
std::optional<Hint> NextHint(const Language& language, const BoardReading& reading);

// The same from a key and its doubt already found for the reading.
std::optional<Hint> HintFrom(const BoardReading& reading, const PlainKey& key, const LetterDoubt& doubt);

}  // namespace wordloom::solver
