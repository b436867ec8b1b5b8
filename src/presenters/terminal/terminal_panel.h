// The assistant's panel beside the picture in a terminal wide enough for it: where it
// goes, its cells, and which line a click lands on. Knows nothing of the terminal library.
#pragma once

#include <optional>
#include <vector>

#include "platform/pc_keys.h"
#include "presenters/terminal/terminal_frame.h"
#include "presenters/terminal/terminal_layout.h"
#include "view/board_view.h"

namespace wordloom::terminal {

// Where the panel goes in a terminal of `columns` x `rows` (as LayOutTerminal places it):
// right of the picture, to the terminal's edge; nothing when the terminal is too narrow.
struct PanelPlace {
  int column = kFrameColumns;  // 0-based
  int columns = 0;
  int rows = 0;
  friend bool operator==(const PanelPlace&, const PanelPlace&) = default;
};
std::optional<PanelPlace> PlacePanel(int columns, int rows);

// The panel's cells, row-major, place.columns x place.rows: each line's characters in
// their colours on black, blank cells after them and below the last line.
std::vector<TerminalCell> ComposePanel(const std::vector<view::PanelLine>& lines, const PanelPlace& place);
// Cell `i` (0-based) of a line of the panel, as ComposePanel composes it.
inline TerminalCell PanelCell(const view::PanelLine& line, std::size_t i) {
  TerminalCell cell;
  if (i < line.text.size()) {
    cell.character = static_cast<unsigned char>(line.text[i]);
    cell.foreground = line.ColourAt(i);
  }
  return cell;
}

// The arrow keys that a click at terminal cell (row, column), 0-based, stands for: a
// board cell in edit or solve mode, reached from the cursor; nothing for any other click.
// `left_out` is the text row the picture leaves out (1-based), 0 for none.
std::vector<platform::Key> ClickOnBoard(const TerminalLayout& layout, int left_out, const view::BoardView& view,
                                        int row, int column);

// True when a click at terminal cell (row, column), 0-based, lands on the hint line.
bool ClickAsksHint(const std::vector<view::PanelLine>& lines, const PanelPlace& place, int row, int column);

}  // namespace wordloom::terminal
