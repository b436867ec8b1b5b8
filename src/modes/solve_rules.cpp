#include "modes/solve_rules.h"

namespace wordloom::modes {

namespace {
// Byte order as unsigned codes, a proper prefix first: what std::string_view's compare
// gives once both sides are viewed as unsigned characters.
bool OrdersAfter(std::string_view a, std::string_view b) {
  using UView = std::basic_string_view<unsigned char>;
  const UView ua(reinterpret_cast<const unsigned char*>(a.data()), a.size());
  const UView ub(reinterpret_cast<const unsigned char*>(b.data()), b.size());
  return ua.compare(ub) > 0;
}
}  // namespace

bool IsEmptyOrOneSpace(std::string_view text) { return text.empty() || text == " "; }

int FindDuplicate(const board::Board& board, std::string_view guess) {
  if (guess == " ") return 0;
  for (int i = 1; i <= kBoardCells; ++i) {
    if (board.Answer(i) == guess) return i;
  }
  return 0;
}

void ReturnToPool(board::Board& board, std::string_view previous_guess) {
  if (previous_guess.empty()) return;
  const std::string_view alphabet = board::kAlphabetText;
  for (std::size_t p = 1; p <= alphabet.size(); ++p) {
    if (OrdersAfter(alphabet.substr(p - 1, 1), previous_guess)) {
      if (p >= 2) board.Pool(static_cast<int>(p - 1)) = std::string(previous_guess);
      return;
    }
  }
}

void ApplyGuess(board::Board& board, std::string guess) {
  const board::Board& cells = board;  // read without counting as changed
  const int index = board.cursor.index;
  const std::string previous_guess = cells.Answer(index);
  ReturnToPool(board, previous_guess);
  // assign() rather than = " ": g++ 12 gives a false -Wrestrict warning on the literal.
  for (int k = 1; k <= board::kPoolSize; ++k) {
    if (board.Pool(k) == guess) board.Pool(k).assign(1, ' ');
  }
  // The board shows a coded "a" and "A" alike, so they are one coded letter.
  const std::string coded_text = board::Capitals(cells.Cipher(index));
  for (int i = 1; i <= kBoardCells; ++i) {
    if (board::Capitals(cells.Cipher(i)) == coded_text) board.Answer(i) = guess;
  }
}

}  // namespace wordloom::modes
