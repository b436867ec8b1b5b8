/*
 * Compares the board's guesses with the true key, one coded letter at a time from A to Z.
 * CheckGuesses counts them and NextTrueHint picks one to give away; both pass over a letter that
 * the key does not know or the board does not hold.
 */
#include "puzzles/true_answers.h"

#include <algorithm>

namespace wordloom::puzzles {
namespace {

bool IsUnclear(const GuessedLetters& letters, std::size_t coded) {
  const char capital = static_cast<char>('A' + coded);
  return std::find(letters.unclear.begin(), letters.unclear.end(), capital) != letters.unclear.end();
}

}  // namespace

TrueCheck CheckGuesses(const TrueKey& key, const GuessedLetters& letters) {
  TrueCheck check;
  for (std::size_t c = 0; c < 26; ++c) {
    if (key.plain[c] == 0 || letters.counts[c] == 0) continue;
    ++check.letters;
    if (letters.guesses[c] == key.plain[c]) ++check.right;
  }
  return check;
}

std::optional<TrueHint> NextTrueHint(const TrueKey& key, const GuessedLetters& letters) {
  // Lower ranks come first: a wrong guess, differing guesses, no guess.
  std::optional<TrueHint> best;
  int best_rank = 0, best_count = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    const char plain = key.plain[c];
    if (plain == 0 || letters.counts[c] == 0) continue;
    const char guess = letters.guesses[c];
    if (guess == plain) continue;
    const bool unclear = guess == 0 && IsUnclear(letters, c);
    const int rank = guess != 0 ? 0 : unclear ? 1 : 2;
    // A wrong guess on a letter seen twice (rank 0) beats a missing guess on one seen 9 times
    // (rank 2). At equal rank and count the earlier letter stays.
    if (best && (rank > best_rank || (rank == best_rank && letters.counts[c] <= best_count))) continue;
    best = TrueHint{static_cast<char>('A' + c), plain, guess, unclear};
    best_rank = rank;
    best_count = letters.counts[c];
  }
  return best;
}

}  // namespace wordloom::puzzles
