// A text laid out on the board's 120 cells, as every new, imported or encoded puzzle is:
// word by word in reading order, a word that does not fit in the rest of its row on the
// next row, and always one blank cell between two words, so that reading the cells in
// order never joins two words.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shape/board_shape.h"

namespace wordloom::puzzles {

// One character per cell, as code page 437 bytes; unused cells hold " ".
using TextCells = std::array<std::string, kBoardCells>;

// The code page 437 bytes of a UTF-8 text. Nothing, with `error` naming the character and
// its position (counted in characters from 1), for malformed UTF-8, a character code page
// 437 lacks, or a control character other than a blank, tab or line end.
std::optional<std::string> BoardBytes(std::string_view utf8_text, std::string& error);

// The UTF-8 text of code page 437 bytes.
std::string Utf8Text(std::string_view board_bytes);

// Lays out a UTF-8 text. Blanks, tabs and line ends separate words. Nothing, with
// `error`, for a text the board cannot hold: one without words, a word longer than a
// row, a text needing more than 120 cells (the message says how many it needs), or a
// character refused by BoardBytes.
std::optional<TextCells> LayOut(std::string_view utf8_text, std::string& error);

// The text as web pages and newspapers print it, in plain characters: typographic quotes
// and apostrophes become " and ', dashes -, the ellipsis ..., a non-breaking (or thin)
// space a space. `replaced` gets one entry for each plain form put in: "\"“\" (U+201C) and
// \"”\" (U+201D) with the plain \" (2 times)". Text that is not UTF-8 is left as it is.
std::string PlainTypography(std::string_view utf8_text, std::vector<std::string>& replaced);

// The text of the cells read in order: their words joined by one blank (code page 437).
// The empty text and " " both count as a blank.
std::string TextOfCells(const TextCells& cells);

}  // namespace wordloom::puzzles
