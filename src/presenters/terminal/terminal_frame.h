// The picture as a grid of terminal cells: characters from the text cells, lines from the
// pixels that no character explains. Knows nothing of the terminal library.
#pragma once

#include <array>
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
  static std::size_t Index(int row, int column) { return static_cast<std::size_t>(row * kFrameColumns + column); }
  std::vector<TerminalCell> cells_;
};

// Keeps a frame up to date with the picture, composing again only the text cells that
// changed: the picture says which cells changed after the generation last seen
// (platform::Screen::CellChanged), so that nothing unchanged is read again. A text row
// kept as glyphs (platform::Screen::TextRowOf) is composed by its characters and
// colours, without its pixels; other rows by their pixels. A cell's terminal cells depend
// on its pixels alone (and the mode and background): each composition is remembered by
// the cell's character and colour, or by its pixels, and used again for every cell that
// looks the same. A new mode or background, or another picture, composes every cell.
class FrameComposer {
 public:
  // Without `remember`, every cell is composed from its pixels each time (slower; the
  // same frame).
  explicit FrameComposer(bool remember = true);
  // Brings frame() up to date; returns whether any cell, the mode or the background
  // changed since the last call (always true for the first).
  bool Update(const platform::Screen& screen);
  const TerminalFrame& frame() const { return frame_; }
  // The text cells (0-based row * columns + column of the mode's grid) composed again by
  // the last Update; every cell when it composed them all.
  const std::vector<int>& changed_cells() const { return changed_cells_; }
  bool composed_all() const { return composed_all_; }

 private:
  // A text cell's terminal cells: two in the working mode, one in the document mode.
  struct Composed {
    TerminalCell left;
    TerminalCell right;
  };
  static constexpr std::size_t kMaxCellBytes = 8 * 14;
  static constexpr std::size_t kRememberedShapes = 1024;
  struct RememberedShape {
    std::uint32_t epoch = 0;  // 0: empty
    std::array<std::uint8_t, kMaxCellBytes> pixels{};
    Composed composed;
  };

  void ComposeCell(const platform::Screen& screen, int row, int column);
  void ComposeTextCell(const platform::Screen& screen, int row, int column, std::uint8_t code, std::uint8_t colour);
  void ComposePixelCell(const platform::Screen& screen, int row, int column, const std::uint8_t* row_pixels);
  void Store(int row, int column, const Composed& composed);
  Composed Load(int row, int column) const;

  bool remember_;
  bool valid_ = false;
  // The picture last brought up to date from (its lineage) and its generation then: the
  // same again has nothing new, and only what changed after it is composed again.
  std::uint64_t lineage_seen_ = 0;
  std::uint64_t generation_seen_ = 0;
  platform::VideoMode mode_ = platform::VideoMode::kWorking;
  int background_ = 0;
  // Compositions remembered for this mode and background (those of another epoch are
  // forgotten): by character and colour, and by pixels.
  std::uint32_t epoch_ = 0;
  std::vector<std::uint32_t> glyph_epoch_;  // 256 characters x 16 colours
  std::vector<Composed> glyph_composed_;
  std::vector<RememberedShape> shapes_;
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
