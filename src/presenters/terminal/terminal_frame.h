// The picture as a grid of terminal cells: characters from the text cells, lines from the
// pixels that no character explains. Knows nothing of the terminal library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace wordloom::terminal {

// Both modes fill 80 x 25 terminal cells: a working-mode text cell is two terminal cells
// wide, a document-mode text cell one.
inline constexpr int kFrameColumns = 80;
inline constexpr int kFrameRows = 25;

struct TerminalCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7;  // PC colour numbers 0 to 15
  std::uint8_t background = 0;
  bool underline = false;  // a line along the bottom edge of the cell
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Row-major, kFrameRows x kFrameColumns cells.
class TerminalFrame {
 public:
  TerminalFrame() : cells_(static_cast<std::size_t>(kFrameColumns * kFrameRows)) {}
  // 0-based row and column.
  TerminalCell& at(int row, int column) { return cells_[Index(row, column)]; }
  const TerminalCell& at(int row, int column) const { return cells_[Index(row, column)]; }
  friend bool operator==(const TerminalFrame&, const TerminalFrame&) = default;

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row * kFrameColumns + column);
  }
  std::vector<TerminalCell> cells_;
};

// Keeps a frame up to date with the picture, composing again only the text cells whose
// pixels changed. Programs draw the same pixels again and again, so the pixels are
// compared by value; a new mode or background composes every cell.
class FrameComposer {
 public:
  // Brings frame() up to date; returns whether any pixel, the mode or the background
  // changed since the last call (always true for the first).
  bool Update(const platform::Screen& screen);
  const TerminalFrame& frame() const { return frame_; }
  // The text cells (0-based row * columns + column of the mode's grid) composed again by
  // the last Update; every cell when it composed them all.
  const std::vector<int>& changed_cells() const { return changed_cells_; }
  bool composed_all() const { return composed_all_; }

 private:
  bool valid_ = false;
  platform::VideoMode mode_ = platform::VideoMode::kWorking;
  int background_ = 0;
  std::vector<std::uint8_t> pixels_;  // the picture at the last Update
  TerminalFrame frame_;
  std::vector<int> changed_cells_;
  bool composed_all_ = false;
};

// How the picture looks on a terminal. A text cell that reads as a character shows it in
// its colour (a working-mode cell in its left terminal cell; its right one continues a
// line or block glyph across the cell, or stays blank). Pixels that the character does not
// explain are lines: along a cell's bottom edge they underline it; elsewhere they are drawn
// as block or box-drawing characters at the side of the terminal cell they run on; along
// the right edge of a document-mode character they colour its background.
TerminalFrame ComposeFrame(const platform::Screen& screen);

// How a cell stands apart on a terminal without colours: the colours that mean something
// to the program become attributes. The answer colour (white) and the heading and
// action words (light magenta, yellow) are bold; light red (the cursor box, the duplicate
// marker, "ESC=Quit") is reversed, and so is a cell with a coloured background. The
// coded letters (light cyan) and the rest stay plain. A blank cell stays plain.
struct Emphasis {
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const Emphasis&, const Emphasis&) = default;
};
Emphasis MonochromeEmphasis(const TerminalCell& cell);

// The frame's characters as UTF-8 lines, trailing blanks and blank rows left out.
std::string FrameText(const TerminalFrame& frame);

// The terminal's own colour number (the ANSI order: black red green yellow blue magenta
// cyan white, then the bright ones) of a PC colour number.
int AnsiColour(int pc_colour);

}  // namespace wordloom::terminal
