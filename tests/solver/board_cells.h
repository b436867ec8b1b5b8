// Boards for the solver's tests, written as text: one character a cell in reading order.
#pragma once

#include <string_view>

#include <string>

#include "solver/board_reading.h"
#include "solver/solve.h"

namespace wordloom::testing {

// Cipher cells from `cipher`, answer cells from `answer` (a blank stands for an empty
// answer); the cells past the texts stay empty.
inline solver::BoardCells CellsFromText(std::string_view cipher, std::string_view answer = {}) {
  solver::BoardCells cells;
  for (std::size_t i = 0; i < cipher.size() && i < cells.cipher.size(); ++i)
    cells.cipher[i] = std::string(1, cipher[i]);
  for (std::size_t i = 0; i < answer.size() && i < cells.answer.size(); ++i) {
    if (answer[i] != ' ') cells.answer[i] = std::string(1, answer[i]);
  }
  return cells;
}

// The text `coded` as `solution` reads it: each coded letter as its plain letter, '?' for
// one the solution leaves open, other characters as they are.
inline std::string Decoded(const solver::Solution& solution, std::string_view coded) {
  std::string plain;
  for (const char c : coded) {
    const int letter = solver::LetterIndex(c);
    const char read = letter < 0 ? c : solution.key[static_cast<std::size_t>(letter)];
    plain += read ? read : '?';
  }
  return plain;
}

}  // namespace wordloom::testing
