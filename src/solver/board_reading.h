// How the solver reads a board: the coded words in reading order, the letter counts and
// the guesses already made.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shape/board_shape.h"

namespace wordloom::solver {

// The 120 cipher cells and 120 answer cells in reading order (cell 1 of the board first).
struct BoardCells {
  std::array<std::string, kBoardCells> cipher, answer;
};

// The solver's blank: a cell of nothing or of spaces alone (two spaces among them) is a gap
// between words, no part of one. Solve mode's blank is narrower (modes::IsEmptyOrOneSpace).
bool IsSpacesOnly(std::string_view cell);

struct CodedWord {
  std::string text;        // coded letters in capitals, ' and - kept
  std::vector<int> cells;  // 0-based cell of each character
  // A separator other than blanks (punctuation, a digit, a long cell) stands before the
  // word: the word starts a new clause, so it is no word pair with the one before.
  bool after_break = false;
  // The word stands after the last "--" of the text, among at most six words: the
  // attribution of a quotation, names mostly.
  bool in_attribution = false;
  // A full stop stands right after the word: a lone letter so is likely an abbreviation
  // ("n.", "A.M.") or an initial.
  bool before_full_stop = false;
  friend bool operator==(const CodedWord&, const CodedWord&) = default;
};

struct BoardReading {
  std::vector<CodedWord> words;
  std::array<int, 26> counts{};                 // occurrences of each coded letter A..Z
  std::array<char, 26> guesses{};               // 'a'..'z' for a coded letter with one clear guess, else 0
  std::vector<char> unclear;                    // coded letters (capitals) whose guesses differ or aren't letters
  std::array<int, kBoardCells> word_of_cell{};  // index in `words`, or -1

  // Index in `words` of the word holding 0-based `cell`, or -1.
  int WordAt(int cell) const;
  friend bool operator==(const BoardReading&, const BoardReading&) = default;
};

// Reads the board: a cell holding one letter is a coded letter (either case); a blank,
// empty, digit, punctuation or longer cell separates words; an apostrophe or hyphen cell
// between two letters stays inside the word. Words run on from one board row into the
// next. A coded letter's guess is the one letter that all its guessed cells hold (blank
// answer cells don't count); differing guesses, or a guess that is no letter, leave it
// without one and put it in `unclear`.
BoardReading ReadBoard(const BoardCells& cells);

// Reads the guesses of `reading` (and `unclear`) again from the answer cells: after a
// change of answer cells alone, the words of the cipher cells stand as they were.
void ReadGuesses(const BoardCells& cells, BoardReading& reading);

// The shape of a coded word: each letter replaced by A, B, C, ... in order of first
// appearance, case folded, other characters kept ("FRRG" -> "ABBC", "X'Q" -> "A'B").
std::string Pattern(std::string_view coded_word);

// The index 0..25 of a letter of either case, or -1.
inline int LetterIndex(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

}  // namespace wordloom::solver
