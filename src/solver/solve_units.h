// The solver's first stage: the coded text as the search and the scoring see it. Each
// different coded word (a hyphenated word part by part, apostrophes at its ends dropped)
// is one unit, read once per key however often it stands; the tokens are the units' places
// in reading order, with the breaks (punctuation) between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/board_reading.h"

namespace wordloom::solver::solving {

// A key as the solver works on it: the plain letter (0..25) of each coded letter, -1 = none.
using Key = std::array<std::int8_t, 26>;

inline std::uint32_t Bit(int letter) { return 1u << letter; }

struct Unit {
  std::string coded;  // capitals, apostrophes inside the word kept
  int occurrences = 0;
  std::uint32_t letters = 0;                // bit per coded letter
  std::vector<int> distinct;                // its different coded letters, in order of first appearance
  std::vector<std::size_t> first_position;  // where in `coded` each of `distinct` first stands
  bool attribution = false;                 // in the attribution, where names are likely
  int starts = 0, ends = 0;                 // of its occurrences, how many open or close a part
  int full_stops = 0;                       // of its occurrences, how many a full stop follows
  // "J. M. Barrie": a lone letter of an attribution that a full stop or the end follows
  // (every mark other than a blank closes a part).
  bool Initial() const { return attribution && coded.size() == 1 && ends == occurrences; }
  // "n." or "A.M." in the text: a lone letter that a full stop follows each time, an
  // abbreviation more likely than the word "a" or "I".
  bool Abbreviation() const { return !attribution && coded.size() == 1 && full_stops == occurrences; }
};

struct Token {
  int unit;          // index in Text::units
  bool after_break;  // a part of the text opens here: no word pair with the token before
};

struct Text {
  std::vector<Unit> units;  // in order of first appearance
  std::vector<Token> tokens;
  std::uint32_t letters = 0;  // bit per coded letter of the text
};

// The units of the board's coded words. A word in the attribution is a unit of its own
// even where the same coded word stands in the text, as it is scored as a name there.
Text ReadUnits(const BoardReading& reading);

}  // namespace wordloom::solver::solving
