// Puzzle file bytes for the command tests, written by the file format's rules: 120 pairs
// of lines (cipher, then answer), each line ending in CR LF; a single letter stands
// unquoted (a quoted "X" would mean a lone double quote), anything else in quotes.
#pragma once

#include <string>
#include <string_view>

namespace wordloom::testing {

inline std::string PuzzleLine(std::string_view cell) {
  if (cell.size() == 1 && ((cell[0] >= 'a' && cell[0] <= 'z') || (cell[0] >= 'A' && cell[0] <= 'Z'))) {
    return std::string(cell) + "\r\n";
  }
  return "\"" + std::string(cell) + "\"\r\n";
}

// Cells from one character each of `cipher` and `answer` (blank past their ends).
inline std::string PuzzleBytes(std::string_view cipher, std::string_view answer = {}) {
  std::string bytes;
  for (std::size_t i = 0; i < 120; ++i) {
    bytes += PuzzleLine(i < cipher.size() ? cipher.substr(i, 1) : " ");
    bytes += PuzzleLine(i < answer.size() ? answer.substr(i, 1) : " ");
  }
  return bytes;
}

}  // namespace wordloom::testing
