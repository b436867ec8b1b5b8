// Where the picture, and a panel beside it, go in a terminal of a given size. Knows
// nothing of the terminal library.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"
#include "view/board_view.h"

namespace wordloom::terminal {

// Terminal cells, 0-based.
struct CellRect {
  int top = 0;
  int left = 0;
  int rows = 0;
  int columns = 0;
  bool empty() const { return rows <= 0 || columns <= 0; }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The picture takes 80 columns and its 25 text rows, or 24 of them when the terminal has
// only 24 rows.
inline constexpr int kPictureColumns = 80;
inline constexpr int kFullPictureRows = 25;
inline constexpr int kLeastPictureRows = 24;
// A panel beside the picture needs a terminal this wide (30 columns beside the picture's
// 80, 110 in all); the picture then stands at the top left and the panel right beside it.
inline constexpr int kLeastColumnsWithPanel = kPictureColumns + view::kLeastPanelColumns;
inline constexpr int kMostPanelColumns = 40;
inline constexpr int kMostPanelGap = 2;

struct TerminalLayout {
  bool fits = false;  // false: the terminal is too small for the picture
  CellRect picture;   // 80 columns and 24 or 25 rows
  CellRect panel;     // empty when no panel is shown
  friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

// The layout of a terminal of `columns` x `rows`. Without a panel the picture is centred
// (an odd cell to spare goes below and right of it); with one, it stands at the top, and
// the panel of 30 to 40 columns beside it, after a gap of up to two columns as room
// allows, the whole height: the pair centred across the width.
TerminalLayout LayOutTerminal(int columns, int rows, bool panel_wanted);

// The text row (1-based) left out when only 24 of the 25 fit: row 25 when all its pixels
// are 0, else row 1 when all its pixels are 0, else whichever is farther from the text
// cursor (row 25 when both are as far).
int RowLeftOut(const platform::Screen& screen);

// What a terminal too small for the picture shows, wrapped at word ends to `columns`.
std::vector<std::string> TooSmallMessage(int columns, int rows);

}  // namespace wordloom::terminal
