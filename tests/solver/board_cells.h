// Boards for the solver's tests, written as text: one character a cell in reading order.
#pragma once

#include <string_view>

#include "solver/board_reading.h"

namespace wordloom::testing {

// Cipher cells from `cipher`, answer cells from `answer` (a blank stands for an empty
// answer); the cells past the texts stay empty.
inline solver::BoardCells CellsFromText(std::string_view cipher, std::string_view answer = {}) {
  solver::BoardCells cells;
  for (std::size_t i = 0; i < cipher.size() && i < cells.cipher.size(); ++i) cells.cipher[i] = std::string(1, cipher[i]);
  for (std::size_t i = 0; i < answer.size() && i < cells.answer.size(); ++i) {
    if (answer[i] != ' ') cells.answer[i] = std::string(1, answer[i]);
  }
  return cells;
}

}  // namespace wordloom::testing
