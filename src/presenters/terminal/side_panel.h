// Something the terminal shows beside the picture when the terminal is wide enough
// (kLeastColumnsWithPanel), such as an assistant that reads the board. The presenter owns
// the terminal; a panel only fills a grid of cells, and the presenter sends to the
// terminal the cells that differ from what it shows.
#pragma once

#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "presenters/terminal/terminal_frame.h"

namespace wordloom::terminal {

// The cells of the panel's rectangle, 0-based from its top left; all blank when handed
// to the panel.
class SideArea {
 public:
  SideArea(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  TerminalCell& at(int row, int column) { return cells_[Index(row, column)]; }
  const TerminalCell& at(int row, int column) const { return cells_[Index(row, column)]; }
  // Writes UTF-8 `text` from (row, column) on in PC colours; what falls outside the
  // area is left out. Returns the column after the text.
  int Put(int row, int column, std::string_view text, std::uint8_t foreground = 7,
          std::uint8_t background = 0);
  friend bool operator==(const SideArea&, const SideArea&) = default;

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row * columns_ + column); }
  int rows_;
  int columns_;
  std::vector<TerminalCell> cells_;
};

class SidePanel {
 public:
  virtual ~SidePanel() = default;
  // Whether the panel wants its room now; without it the picture is centred.
  virtual bool Wanted() const = 0;
  // Fills `area` for the picture as it is now. Called whenever the picture or the
  // panel's rectangle has changed, and whenever Changed() says so.
  virtual void Draw(const platform::Screen& screen, SideArea& area) = 0;
  // Whether the panel has something new to show though the picture is the same; asked
  // at each of the program's keyboard polls.
  virtual bool Changed() const { return false; }
};

}  // namespace wordloom::terminal
