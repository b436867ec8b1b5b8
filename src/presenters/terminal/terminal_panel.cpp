#include "presenters/terminal/terminal_panel.h"

#include "presenters/terminal/terminal_layout.h"

namespace wordloom::terminal {

std::optional<PanelPlace> PlacePanel(int columns, int rows) {
  const TerminalLayout layout = LayOutTerminal(columns, rows, true);
  if (!layout.fits || layout.panel.empty()) return std::nullopt;
  return PanelPlace{layout.panel.left, layout.panel.columns, layout.panel.rows};
}

std::vector<TerminalCell> ComposePanel(const std::vector<platform::PanelLine>& lines,
                                       const PanelPlace& place) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(place.columns * place.rows));
  for (std::size_t row = 0; row < lines.size() && row < static_cast<std::size_t>(place.rows); ++row) {
    const auto& line = lines[row];
    for (std::size_t i = 0; i < line.text.size() && i < static_cast<std::size_t>(place.columns); ++i) {
      auto& cell = cells[row * static_cast<std::size_t>(place.columns) + i];
      cell.character = static_cast<unsigned char>(line.text[i]);
      cell.foreground = line.ColourAt(i);
    }
  }
  return cells;
}

bool ClickAsksHint(const std::vector<platform::PanelLine>& lines, const PanelPlace& place, int row,
                   int column) {
  if (row < 0 || column < place.column || column >= place.column + place.columns) return false;
  return static_cast<std::size_t>(row) < lines.size() && lines[static_cast<std::size_t>(row)].hint;
}

}  // namespace wordloom::terminal
