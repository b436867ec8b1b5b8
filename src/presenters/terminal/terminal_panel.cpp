/*
 * Links the panel and the mouse to the layout: it takes the panel's place from LayOutTerminal,
 * fills its cells line by line, and turns clicks back into cursor keys or a hint request. Clicks
 * arrive in terminal cells and are tested against the same rectangles the drawing uses.
 */
#include "presenters/terminal/terminal_panel.h"

#include "presenters/terminal/terminal_layout.h"

#include "view/board_click.h"

namespace wordloom::terminal {

std::optional<PanelPlace> PlacePanel(int columns, int rows) {
  const TerminalLayout layout = LayOutTerminal(columns, rows, true);
  if (!layout.fits || layout.panel.empty()) return std::nullopt;
  return PanelPlace{layout.panel.left, layout.panel.columns, layout.panel.rows};
}

std::vector<TerminalCell> ComposePanel(const std::vector<view::PanelLine>& lines, const PanelPlace& place) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(place.columns * place.rows));
  // Lines beyond the panel's height are dropped; rows without a line keep their default cells.
  for (std::size_t row = 0; row < lines.size() && row < static_cast<std::size_t>(place.rows); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(place.columns); ++i) {
      cells[row * static_cast<std::size_t>(place.columns) + i] = PanelCell(lines[row], i);
    }
  }
  return cells;
}

std::vector<platform::Key> ClickOnBoard(const TerminalLayout& layout, int left_out, const view::BoardView& view,
                                        int row, int column) {
  if (view.screen != view::ProgramScreen::kEdit && view.screen != view::ProgramScreen::kSolve) return {};
  if (column < layout.picture.left || column >= layout.picture.left + kFrameColumns) return {};
  int text_row = row - layout.picture.top;
  if (text_row < 0 || text_row >= layout.picture.rows) return {};
  // With row 1 left out, the top terminal row becomes text row 1 (0-based), the second; with row
  // 25 left out, 24 rows give no shift.
  if (left_out > 0 && text_row + 1 >= left_out) ++text_row;  // the rows below the one left out
  // Two terminal columns make one text column: picture columns 10 and 11 both give 5.
  const auto cell = view::BoardCellAt(text_row, (column - layout.picture.left) / 2);
  if (!cell) return {};
  return view::CursorKeysTo(view.cursor, *cell);
}

bool ClickAsksHint(const std::vector<view::PanelLine>& lines, const PanelPlace& place, int row, int column) {
  if (row < 0 || column < place.column || column >= place.column + place.columns) return false;
  return static_cast<std::size_t>(row) < lines.size() && lines[static_cast<std::size_t>(row)].hint;
}

}  // namespace wordloom::terminal
