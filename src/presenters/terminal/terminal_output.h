// What the terminal shows, cell by cell, and the bytes that change it: the cells that
// differ from what it shows are sent in runs, the cursor moved only where a run breaks
// and the colours and attributes changed only where they change, all of it one string
// for one write. The terminal's control strings come from outside (terminfo, or a test's
// own), so this knows nothing of the terminal library.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wordloom::terminal {

// Attributes of a shown cell, as bits.
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kReverse = 2;
inline constexpr std::uint8_t kUnderline = 4;
// A colour of the terminal: an index into the control strings' colour tables, or the
// terminal's own default.
inline constexpr std::int8_t kDefaultColour = -1;
inline constexpr int kColourIds = 16;

struct ShownCell {
  char32_t character = U' ';
  std::int8_t foreground = kDefaultColour;
  std::int8_t background = kDefaultColour;
  std::uint8_t attributes = 0;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct TerminalControls {
  // Moves the cursor to a cell, 0-based (cup); asked once for each cell, then remembered.
  std::function<std::string(int row, int column)> move_to;
  std::string clear;            // clears the screen (clear)
  std::string reset;            // every attribute off (sgr0)
  std::string default_colours;  // both colours back to the terminal's default (op)
  std::string bold, reverse, underline;
  // By colour id (0 to 15): what sets the foreground, and the background, to it.
  std::array<std::string, kColourIds> foreground, background;
  // The terminal scrolls when a character goes into its bottom right cell (automatic
  // margins without the last column's wait): that cell is never written.
  bool bottom_right_scrolls = false;
};

class TerminalWriter {
 public:
  explicit TerminalWriter(TerminalControls controls);

  // A terminal of this size whose contents, attributes and cursor are unknown: the next
  // Compose resets the attributes and clears it before it sends the cells.
  void Reset(int rows, int columns);
  // The attributes and the cursor are unknown (another program wrote to the terminal),
  // the cells still shown.
  void ForgetPen();
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // What the terminal is to show: every cell blank in the default colours, or one cell
  // (0-based; a cell outside the terminal is ignored).
  void Clear();
  void Put(int row, int column, const ShownCell& cell);

  // The bytes that bring the terminal from what it shows to what was put, with the
  // cursor left at `park` when given (else wherever the last run ended).
  const std::string& Compose(std::optional<std::pair<int, int>> park = std::nullopt);
  // The attributes and colours back to the terminal's defaults, when they are not.
  std::string ResetPen();

  // What the terminal shows now, as far as this writer has told it.
  const ShownCell& shown(int row, int column) const { return shown_[Index(row, column)]; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  }
  void MoveTo(int row, int column);
  void SetPen(const ShownCell& cell);
  void MarkDirty(int row, int column);

  TerminalControls controls_;
  int rows_ = 0;
  int columns_ = 0;
  bool known_ = false;  // the terminal shows shown_
  std::vector<ShownCell> wanted_;
  std::vector<ShownCell> shown_;
  // The columns each row may differ in: [first, last], first > last for none.
  std::vector<std::pair<int, int>> dirty_;
  std::vector<std::string> moves_;  // the cursor moves asked for, by cell
  // The attributes and colours the terminal writes with now; nothing when unknown.
  std::optional<ShownCell> pen_;
  int cursor_row_ = -1;  // where the next character goes; -1 when unknown
  int cursor_column_ = -1;
  std::string out_;
};

}  // namespace wordloom::terminal
