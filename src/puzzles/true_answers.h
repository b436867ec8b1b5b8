// Checks and hints from a puzzle's true key (a kept plain text), for the letters as the
// board holds them: how often each coded letter occurs and the guess each one has.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "puzzles/key_store.h"

namespace wordloom::puzzles {

// The board's letters as the solver reads them: occurrences of each coded letter A..Z,
// the one clear guess of each ('a'..'z', or 0), and the coded letters whose guesses
// differ or are no letters.
struct GuessedLetters {
  std::array<int, 26> counts{};
  std::array<char, 26> guesses{};
  std::vector<char> unclear;
};

struct TrueCheck {
  int right = 0;    // coded letters whose guess is the true letter
  int letters = 0;  // coded letters of the text
  bool Solved() const { return letters > 0 && right == letters; }
};

// Counts coded letters, not cells: a letter is right when its one guess is true.
TrueCheck CheckGuesses(const TrueKey& key, const GuessedLetters& letters);

struct TrueHint {
  char coded = 0;                 // 'Q'
  char plain = 0;                 // 't'
  char replaced_guess = 0;        // the wrong guess it replaces ('e'), or 0
  bool replaces_unclear = false;  // it replaces differing guesses
};

// A true letter: first for a wrongly guessed letter, then for one with differing
// guesses, then for one without a guess; the most frequent coded letter of its kind
// first, A before B between equals. Nothing when every letter is guessed right.
std::optional<TrueHint> NextTrueHint(const TrueKey& key, const GuessedLetters& letters);

}  // namespace wordloom::puzzles
