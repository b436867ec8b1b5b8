/*
 * Writes UTF-8 text into the side area's grid, one cell for each decoded character.
 */
#include "presenters/terminal/side_panel.h"

#include "platform/cp437.h"

namespace wordloom::terminal {

int SideArea::Put(int row, int column, std::string_view text, std::uint8_t foreground,
                  std::uint8_t background) {
  for (std::size_t pos = 0; pos < text.size(); ++column) {
    char32_t c = U'?';
    if (!platform::DecodeUtf8(text, pos, c)) {
      c = U'?';  // a malformed byte stands as one cell
      ++pos;
    }
    // Cells outside the area are skipped but still counted, so the returned column is where the
    // whole text would end.
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) continue;
    at(row, column) = TerminalCell{c, foreground, background, false};
  }
  return column;
}

}  // namespace wordloom::terminal
