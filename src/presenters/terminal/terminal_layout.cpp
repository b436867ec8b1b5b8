/*
 * Turns a terminal's size into cell rectangles for the picture and an optional panel, picks the
 * text row to give up when one must go, and wraps the notice for a terminal too small. The
 * functions keep no state between calls. A layout that does not fit is returned with both
 * rectangles empty.
 */
#include "presenters/terminal/terminal_layout.h"

#include <algorithm>
#include <sstream>

namespace wordloom::terminal {

TerminalLayout LayOutTerminal(int columns, int rows, bool panel_wanted) {
  TerminalLayout layout;
  if (columns < kPictureColumns || rows < kLeastPictureRows) return layout;
  layout.fits = true;
  const int picture_rows = std::min(rows, kFullPictureRows);
  layout.picture = CellRect{(rows - picture_rows) / 2, (columns - kPictureColumns) / 2, picture_rows,
                            kPictureColumns};
  if (panel_wanted && columns >= kLeastColumnsWithPanel) {
    // Picture, a gap of up to two columns and the panel of up to kMostPanelColumns, the
    // pair centred across the width (the odd column to spare goes right of it).
    const int room = columns - kPictureColumns;
    // The width test above keeps this from going negative. At 110 columns room is 30, so the gap
    // is 0 and the panel 30; at 112 the gap is 2 and the panel still 30; at 125 the panel stops at
    // 40 and left is 1.
    const int gap = std::min(kMostPanelGap, room - view::kLeastPanelColumns);
    const int panel_columns = std::min(kMostPanelColumns, room - gap);
    const int left = (columns - kPictureColumns - gap - panel_columns) / 2;
    layout.picture.top = 0;
    layout.picture.left = left;
    layout.panel = CellRect{0, left + kPictureColumns + gap, rows, panel_columns};
  }
  return layout;
}

namespace {
bool RowBlank(const platform::Screen& screen, int row) {
  const auto& geometry = screen.geometry();
  const std::uint8_t* pixels = screen.RowPixels(row);
  return std::all_of(pixels, pixels + geometry.width * geometry.cell_height,
                     [](std::uint8_t pixel) { return pixel == 0; });
}
}  // namespace

int RowLeftOut(const platform::Screen& screen) {
  if (RowBlank(screen, platform::kTextRows)) return platform::kTextRows;
  if (RowBlank(screen, 1)) return 1;
  // Rows count from 1, as the cursor's does: on row 13 both distances are 12 and the last row
  // goes; on row 14 they are 13 and 11, so row 1 goes.
  const int to_first = screen.cursor_row - 1;
  const int to_last = platform::kTextRows - screen.cursor_row;
  return to_first > to_last ? 1 : platform::kTextRows;
}

namespace {
// Appends to `lines` without clearing it. `width` must be at least 1: with 0 the cutting loop
// would erase nothing and not end.
void WrapWords(const std::string& text, std::size_t width, std::vector<std::string>& lines) {
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    // `line` is empty whenever this loop runs, as the test above has pushed it, so the pieces stay
    // in order.
    while (word.size() > width) {  // a word longer than the whole width is cut
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
}
}  // namespace

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  WrapWords("WORDLOOM needs a terminal of at least " + std::to_string(kPictureColumns) + " x " +
                std::to_string(kLeastPictureRows) + "; this one is " + std::to_string(columns) + " x " +
                std::to_string(rows) + ". Please make it larger.",
            width, lines);
  lines.emplace_back();
  WrapWords("Esc or Ctrl-C quits.", width, lines);
  return lines;
}

}  // namespace wordloom::terminal
