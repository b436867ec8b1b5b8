// A simple substitution for tests: every letter, of either case, is coded as the capital
// some letters on, seven unless told (a as H, t as A), so that no letter stands for
// itself; any other character stays as it is. And boards with some of the letters guessed.
#pragma once

#include <string>
#include <string_view>

namespace wordloom::testing {

// A quotation whose every letter the words around it fix, though "narvoshi" is no word.
constexpr std::string_view kNarvoshi = "never put off till tomorrow what you can do today, said narvoshi.";

// The coded capital of `plain`, `by` letters on (1 to 25), or `plain` itself when it is no
// letter.
constexpr char ShiftedLetter(char plain, int by = 7) {
  if (plain >= 'a' && plain <= 'z') return static_cast<char>('A' + (plain - 'a' + by) % 26);
  if (plain >= 'A' && plain <= 'Z') return static_cast<char>('A' + (plain - 'A' + by) % 26);
  return plain;
}

inline std::string Shifted(std::string_view plain, int by = 7) {
  std::string coded;
  for (const char c : plain) coded += ShiftedLetter(c, by);
  return coded;
}

// The answer row of `plain`'s cells, one character a cell: each letter of `right` guessed
// right wherever it stands, each letter of `wrong_from` guessed as the letter at its place
// in `wrong_to`, every other cell blank.
inline std::string GuessedAnswers(std::string_view plain, std::string_view right, std::string_view wrong_from = "",
                                  std::string_view wrong_to = "") {
  std::string answers(plain.size(), ' ');
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (const std::size_t at = wrong_from.find(plain[i]); at != std::string_view::npos) {
      answers[i] = wrong_to[at];
    } else if (right.find(plain[i]) != std::string_view::npos) {
      answers[i] = plain[i];
    }
  }
  return answers;
}

}  // namespace wordloom::testing
