// Reads text rows back from a picture, for tests that check what a screen shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/cell_reader.h"
#include "platform/screen.h"

namespace wordloom::testing {

// Row `row` as code page 437 codes: blank cells as spaces, unreadable cells as '?'.
inline std::string ScreenRow(const platform::Screen& screen, int row) {
  std::string out;
  for (int column = 1; column <= screen.geometry().columns; ++column) {
    const auto cell = platform::ReadCell(screen, row, column);
    out += cell.kind == platform::CellReading::Kind::kCharacter ? static_cast<char>(cell.code)
           : cell.kind == platform::CellReading::Kind::kBlank   ? ' '
                                                                : '?';
  }
  return out;
}

// The text colour of the cell at (row, column), 0 for a blank cell.
inline int CellColour(const platform::Screen& screen, int row, int column) {
  return platform::ReadCell(screen, row, column).colour;
}

// The code that a cell drawn with glyph `code` reads back as: codes sharing a glyph read
// alike (255 and 0 read as the blank).
inline std::uint8_t ReadsAs(std::uint8_t code) {
  static const auto table = [] {
    std::array<std::uint8_t, 256> codes{};
    platform::Screen screen;
    for (int c = 0; c < 256; ++c) {
      screen.DrawGlyph(1, 1, static_cast<std::uint8_t>(c), 15);
      const auto cell = platform::ReadCell(screen, 1, 1);
      codes[static_cast<std::size_t>(c)] = cell.kind == platform::CellReading::Kind::kCharacter ? cell.code : ' ';
    }
    return codes;
  }();
  return table[code];
}

// `text` padded with blanks to `width` columns.
inline std::string Padded(std::string text, std::size_t width = 40) {
  text.resize(width, ' ');
  return text;
}

}  // namespace wordloom::testing
