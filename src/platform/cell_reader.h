// Reads the picture back as characters: which glyph, in which colour, each text cell
// shows. Presenters and the headless dumps use it, so they show what the pixels hold
// rather than what the program meant to draw.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace wordloom::platform {

struct CellReading {
  enum class Kind {
    kBlank,      // every pixel 0, or a blank glyph under a line along the cell's edge
    kCharacter,  // `code` in `colour`
    kUnknown,    // matches no glyph in one colour
  };
  Kind kind = Kind::kBlank;
  std::uint8_t code = ' ';
  std::uint8_t colour = 0;
};

// Reads the cell at (row, column), 1-based. A cell reads as the character whose glyph,
// in one colour, matches it exactly, or failing that matches all but its last pixel row
// and column (where the cursor box and frames run along characters). Where several codes
// share a glyph, a printable one (32 to 126) wins, else the lowest code.
CellReading ReadCell(const Screen& screen, int row, int column);

}  // namespace wordloom::platform
