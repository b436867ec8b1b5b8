// The .CRP puzzle file: one board as 240 text lines (cipher 1, answer 1, cipher 2, ...),
// its writer, its reader and the letter-pool rebuild that follows a load.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/program.h"

namespace wordloom::files {

// The bytes of a puzzle file for the board (240 lines).
std::string EncodePuzzle(const board::Board& board);

// Parses puzzle file bytes: returns 0 and the cell pairs read (at most 120; data after the
// 120th pair ignored), or 62 when the data ends after the cipher field of a pair.
struct PuzzlePairs {
  std::vector<std::pair<std::string, std::string>> pairs;  // (cipher, answer) per cell
  bool more_after = false;  // data other than blanks and line ends follows the 120th pair
};
int DecodePuzzle(std::string_view bytes, PuzzlePairs& out);

// Stores decoded pairs into cells 1.. and rebuilds the letter pool. The cursor is left
// where it is.
void ApplyPuzzle(const PuzzlePairs& pairs, board::Board& board);

// The board that puzzle file bytes hold: the pairs that can be read, every other cell
// empty. A file that breaks off in a pair keeps the pairs before it.
board::Board BoardOfFile(std::string_view bytes);

// Rebuilds the pool from the answer cells.
void RebuildLetterPool(board::Board& board);

// Writes the board to the file named `file_name` (".crp" already appended) through the
// file services; on failure raises the error through program.console.RaiseError and
// changes nothing.
void WritePuzzleFile(board::Program& program, std::string_view file_name);

// Puzzle files larger than this are refused with 62 as bad data.
inline constexpr std::size_t kMaxPuzzleFileBytes = 64 * 1024;

// Reads a puzzle file: on any failure (53, 62, 64, ...) raises it through
// program.console.RaiseError and leaves cells and pool untouched (all or nothing); on
// success replaces cells 1..n and rebuilds the pool.
void ReadPuzzleFile(board::Program& program, std::string_view file_name);

}  // namespace wordloom::files
