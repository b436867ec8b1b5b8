// The puzzle board: cipher cells, answer cells, the letter pool, the board cursor, and
// all drawing of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "shape/board_shape.h"

namespace wordloom::board {

inline constexpr int kPoolSize = 26;

// The 26 letters and "{", the character after "z": the pool fill takes the letters,
// solve mode uses the last one to end its search.
inline constexpr std::string_view kAlphabetText = "abcdefghijklmnopqrstuvwxyz{";

// The current cell. x is the pixel column of the cell's left edge, y the pixel row just
// below its cipher character; the three fields always change together.
struct BoardCursor {
  std::int16_t x = 80;
  std::int16_t y = 48;
  std::int16_t index = 1;
  friend bool operator==(const BoardCursor&, const BoardCursor&) = default;
};

class Board {
 public:
  // Cells are numbered 1 to 120 in reading order; pool entries 1 to 26. The writable
  // accessors count as a change of the cells (see cell_changes()): read through a const
  // board where nothing is written.
  std::string& Cipher(int index) {
    ++changes_.value;
    return cipher_[static_cast<std::size_t>(index - 1)];
  }
  const std::string& Cipher(int index) const { return cipher_[static_cast<std::size_t>(index - 1)]; }
  std::string& Answer(int index) {
    ++changes_.value;
    return answer_[static_cast<std::size_t>(index - 1)];
  }
  const std::string& Answer(int index) const { return answer_[static_cast<std::size_t>(index - 1)]; }
  std::string& Pool(int entry) { return pool_[static_cast<std::size_t>(entry - 1)]; }
  const std::string& Pool(int entry) const { return pool_[static_cast<std::size_t>(entry - 1)]; }

  // Pool entry k := the k-th letter, "a" to "z".
  void FillPool();

  void ResetCursor() { cursor = BoardCursor{}; }
  void CursorRight();
  void CursorLeft();
  void CursorDown();
  void CursorUp();

  BoardCursor cursor;
  int cipher_colour = 11;
  int answer_colour = 15;

  // Grows at every writable access to a cell and at every assignment of a whole board,
  // never otherwise: a reader that saw the same count before knows that no cell changed
  // since, without comparing the cells. (A count that moved may still leave the cells as
  // they were.)
  std::uint64_t cell_changes() const { return changes_.value; }

 private:
  // Copied with a copy of the board; an assignment moves the target's count on past both.
  struct ChangeCount {
    std::uint64_t value = 0;
    ChangeCount() = default;
    ChangeCount(const ChangeCount& other) : value(other.value) {}
    ChangeCount& operator=(const ChangeCount& other) {
      value = (value > other.value ? value : other.value) + 1;
      return *this;
    }
  };

  std::array<std::string, kBoardCells> cipher_;
  std::array<std::string, kBoardCells> answer_;
  std::array<std::string, kPoolSize> pool_;
  ChangeCount changes_;
};

// `text` with "a" to "z" in capitals and every other character as it is.
std::string Capitals(std::string_view text);
// A cell text as the board shows it: the empty text as one blank, then in capitals.
std::string CellPicture(std::string_view text);

// All six cipher rows in the cipher colour; leaves the text colour at the cipher colour.
void DrawCipherRows(console::Console& console, const Board& board);
// All six answer rows in the answer colour; leaves the text colour at 15.
void DrawAnswerRows(console::Console& console, const Board& board);
// The "Letters"/"Not Used" panel with the pool; leaves the text colour at the cipher colour.
void DrawLettersPanel(console::Console& console, const Board& board);
// The cursor box's colour wherever the board shows one (light red).
constexpr int kCursorColour = 12;
// The box around the cursor's cipher character and the bar below it; colour 0 erases.
void DrawCursorBox(console::Console& console, const Board& board, int colour);
// The rectangle around the board.
void DrawBoardFrame(console::Console& console, int colour);

}  // namespace wordloom::board
