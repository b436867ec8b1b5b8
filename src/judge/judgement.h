// The one judgement of a board behind every piece of help: the panel's hint and "Solved!",
// and `wordloom hint`, `solve` and `check`. A puzzle whose plain text was kept is judged
// exactly by it; any other by the solver, which reads the text once with the guesses as
// locks and once without them: a guess that the free reading puts otherwise, where the
// reading with it is clearly less likely, is suspect.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "puzzles/key_store.h"
#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/letter_statistics.h"
#include "solver/solve.h"

namespace wordloom::judge {

// How much less likely (natural log of the solver's score) the reading with the guesses
// must be than the free reading before a guess that the free reading puts otherwise is
// suspect. Chosen on bench/solver.sh's planted wrong guesses (see bench/README.md).
inline constexpr double kSuspectMargin = 10.0;

// One letter to write: a missing one, or the correction of a guess.
struct Correction {
  char coded = 0;                 // 'P'
  char plain = 0;                 // 'h'
  char replaced_guess = 0;        // the guess it replaces ('e'), or 0
  bool replaces_unclear = false;  // it replaces differing guesses
  bool unsure = false;            // the reading is unsure of it: no sure letter is left to give
};

struct Judgement {
  bool kept = false;  // judged by the kept plain text
  // False: two coded letters share a guess, so no key fits them (`conflicts` names each
  // pair, "Q=e and X=e"). Only a puzzle without a kept text is judged so.
  bool consistent = true;
  std::vector<std::string> conflicts;
  // The reading the board is judged by: the true key, or the solver's with the guesses as
  // locks (empty when no key fits). Its doubt marks the letters it is unsure of, guessed
  // ones too (judged with nothing locked); with a kept text every letter is sure.
  solver::Solution reading;
  // Per coded letter: its guess is wrong (kept text) or suspect (solver).
  std::array<bool, 26> wrong{};
  // Per wrong or suspect guess: the letter the true key (the free reading) gives instead.
  std::array<char, 26> correction{};
  int right = 0;        // coded letters whose guess is right (kept) or agrees (solver)
  int wrong_count = 0;  // coded letters whose guess is wrong or suspect
  int to_go = 0;        // coded letters without one clear guess
  bool solved = false;
  // How much less likely the reading with the guesses is than the free one (natural log;
  // 0 when every guess agrees with the free reading).
  double doubt = 0;
  // The solver's free reading (without a kept text): the key it finds without the guesses.
  std::array<char, 26> free_key{};
  // The next letter: a wrong or suspect guess's correction first (the most frequent coded
  // letter first), else the most useful missing letter. Nothing when solved, or no key fits.
  std::optional<Correction> hint;
};

// Judges `reading` by `kept` when given, else by the solver on `language`; with `groups`
// (letter statistics) the text is read as one run of letters in groups (solver/patristocrat.h).
// `margin` is kSuspectMargin but for the benchmark that chooses it.
Judgement Judge(const solver::Language& language, const solver::BoardReading& reading,
                const std::optional<puzzles::TrueKey>& kept, double margin = kSuspectMargin,
                const solver::LetterStatistics* groups = nullptr);
// Judges `reading` by the kept plain text alone (no language needed).
Judgement JudgeByKept(const solver::BoardReading& reading, const puzzles::TrueKey& key);

// The one line of a check: "Solved!", "7 right, 2 wrong, 11 to go" (kept text) or
// "7 agree, 2 disagree, 11 to go".
std::string CheckLine(const Judgement& judgement);

// The panel's hint text (at most 22 characters): "P = h", "P = h, not e", or with
// " (unsure)" after it when no sure letter was left to give.
std::string HintText(const Correction& correction);

}  // namespace wordloom::judge
