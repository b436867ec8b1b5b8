// A full solution of a board, and the next hint.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "solver/board_reading.h"
#include "solver/language.h"

namespace wordloom::solver {

struct Solution {
  bool consistent = false;              // false: no key fits the locks
  std::array<char, 26> key{};           // plain letter per coded letter, 0 = not in text
  std::array<double, 26> confidence{};  // 0..1
  std::vector<std::string> conflicts;   // e.g. "Q=e and X=e"
};

// The most likely key for the coded text. With `keep_guesses_as_locks`, the board's
// guesses stay as they are (a locked letter has confidence 1); when two coded letters
// share a guess no key fits, and each such pair is named in `conflicts`.
Solution Solve(const Language& language, const BoardReading& reading, bool keep_guesses_as_locks = true);

// How likely the text reads under `key` (plain letter per coded letter, 0 = none; natural
// log, up to a constant): the measure Solve() maximises, taken with nothing locked. The
// board's guesses are no locks here: a guessed letter standing for itself costs what any
// letter standing for itself costs, where Solve() with the guesses as locks lets it stand
// free. So the keys of a solve with the guesses and of one without them are scored on one
// scale, and their difference says how much less likely the guesses make the text.
double ScoreKey(const Language& language, const BoardReading& reading, const std::array<char, 26>& key);

// How sure the text reads under `key` (plain letter per coded letter) letter by letter,
// judged as if nothing were locked: for each coded letter of the text, how much better
// the key is than the best key one step away that reads the letter otherwise, and than
// `rival` (another reading, such as the solver's own) where it reads the letter otherwise.
// The same measure as Solution::confidence.
std::array<double, 26> KeyConfidence(const Language& language, const BoardReading& reading,
                                     const std::array<char, 26>& key, const std::array<char, 26>& rival);

struct Hint {
  char coded;  // 'Q'
  char plain;  // 't'
};

// The most confident letter of the solution among the coded letters without a guess;
// nothing when every coded letter has a guess or no key fits the guesses.
std::optional<Hint> NextHint(const Language& language, const BoardReading& reading);

// The same from a solution already found for the reading (with its guesses as locks).
std::optional<Hint> HintFrom(const BoardReading& reading, const Solution& solution);

// Below this confidence a solved letter is shown as uncertain.
inline constexpr double kSureConfidence = 0.9;

}  // namespace wordloom::solver
