// Fuzzes the .CRP reader: any bytes are decoded and applied to a board, and whatever a
// load leaves on the board survives a save and a load again.
//
// Checked for every input:
//   - decoding gives at most 120 pairs, or refuses the data with 62 (input past end);
//   - no decoded value holds a NUL byte (they are dropped) or a 1Ah byte (it ends the data);
//   - applying the pairs replaces cells 1..n and keeps every later cell, and the letter
//     pool then holds exactly the lower-case letters that no answer cell holds;
//   - writing that board and reading it back gives all 120 pairs, each cell in its own
//     place: the same text, but for the quote substitute and for the double quote that
//     no line can hold together with other characters;
//   - the same for a board whose cells are made straight from the input bytes, any byte
//     included, where only the bytes the format cannot carry (NUL, 1Ah, and such quotes)
//     may be lost.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/board.h"
#include "files/puzzle_file.h"
#include "platform/dos_errors.h"

namespace {

using wordloom::kBoardCells;
using wordloom::board::Board;
using wordloom::board::kPoolSize;
using wordloom::files::PuzzlePairs;

[[noreturn]] void Fail(const char* what, int cell = 0) {
  std::fprintf(stderr, "puzzle_file_fuzz: %s (cell %d)\n", what, cell);
  std::abort();
}

std::string Without(std::string text, std::string_view bytes) {
  std::erase_if(text, [&](char c) { return bytes.find(c) != std::string_view::npos; });
  return text;
}

// A board whose every cell and pool entry says where it is, so that a stray write shows.
Board MarkedBoard() {
  Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    board.Cipher(i) = "C" + std::to_string(i);
    board.Answer(i) = "A" + std::to_string(i);
  }
  for (int k = 1; k <= kPoolSize; ++k) board.Pool(k) = "P" + std::to_string(k);
  board.cursor = {88, 72, 22};
  return board;
}

void CheckPool(const Board& board) {
  for (int k = 1; k <= kPoolSize; ++k) {
    const std::string letter(1, static_cast<char>('a' + k - 1));
    bool held = false;
    for (int i = 1; i <= kBoardCells && !held; ++i) held = board.Answer(i) == letter;
    if (board.Pool(k) != (held ? " " : letter)) Fail("pool entry disagrees with the answers", k);
  }
}

// What a cell may come back as after a save and a load. Bytes the format cannot carry
// (NUL is dropped on reading; a 1Ah byte would end the data) may go; a double quote
// beside other characters may go too, since a quoted line ends at it. The capital X and
// the lone double quote stand for each other.
bool ComesBackAs(const std::string& saved, const std::string& loaded) {
  const auto same = [](const std::string& a, const std::string& b) {
    return a == b || (a == "X" && b == "\"") || (a == "\"" && b == "X");
  };
  if (same(Without(saved, std::string_view("\0\x1A", 2)), loaded)) return true;
  const bool quote_among_others = saved.find('"') != std::string::npos && Without(saved, "\x1A") != "\"";
  return quote_among_others && same(Without(saved, std::string_view("\0\x1A\"", 3)), loaded);
}

void CheckRoundTrip(const Board& saved) {
  PuzzlePairs pairs;
  if (wordloom::files::DecodePuzzle(wordloom::files::EncodePuzzle(saved), pairs) != 0)
    Fail("a written board does not read back");
  if (pairs.pairs.size() != static_cast<std::size_t>(kBoardCells)) Fail("a written board lost pairs");
  Board loaded = MarkedBoard();
  wordloom::files::ApplyPuzzle(pairs, loaded);
  for (int i = 1; i <= kBoardCells; ++i) {
    if (!ComesBackAs(saved.Cipher(i), loaded.Cipher(i))) Fail("cipher cell changed on the way", i);
    if (!ComesBackAs(saved.Answer(i), loaded.Answer(i))) Fail("answer cell changed on the way", i);
  }
  CheckPool(loaded);
}

void CheckDecodedLoad(std::string_view bytes) {
  PuzzlePairs pairs;
  const int result = wordloom::files::DecodePuzzle(bytes, pairs);
  if (result == wordloom::platform::dos_error::kInputPastEnd) return;
  if (result != 0) Fail("decoding gave an error other than 62");
  if (pairs.pairs.size() > static_cast<std::size_t>(kBoardCells)) Fail("more than 120 pairs");
  for (const auto& [cipher, answer] : pairs.pairs) {
    for (const std::string* value : {&cipher, &answer}) {
      if (value->find('\0') != std::string::npos) Fail("a value holds a NUL byte");
      if (value->find('\x1A') != std::string::npos) Fail("a value holds a 1Ah byte");
    }
  }
  const Board before = MarkedBoard();
  Board board = before;
  wordloom::files::ApplyPuzzle(pairs, board);
  const int loaded = static_cast<int>(pairs.pairs.size());
  for (int i = 1; i <= kBoardCells; ++i) {
    const auto n = static_cast<std::size_t>(i - 1);
    const std::string& cipher = i <= loaded ? pairs.pairs[n].first : before.Cipher(i);
    const std::string& answer = i <= loaded ? pairs.pairs[n].second : before.Answer(i);
    if (board.Cipher(i) != cipher || board.Answer(i) != answer) Fail("cell not as loaded", i);
  }
  if (!(board.cursor == before.cursor)) Fail("the load moved the cursor");
  CheckPool(board);
  CheckRoundTrip(board);
}

// Cells straight from the bytes: each takes a length (0 to 7) from one byte and then that
// many bytes, until the input runs out; the cells after it stay empty.
Board BoardFromBytes(std::string_view bytes) {
  Board board;
  std::size_t at = 0;
  for (int i = 1; i <= 2 * kBoardCells && at < bytes.size(); ++i) {
    const std::size_t length = static_cast<unsigned char>(bytes[at++]) % 8;
    std::string text(bytes.substr(at, length));
    at += text.size();
    (i % 2 == 1 ? board.Cipher((i + 1) / 2) : board.Answer(i / 2)) = std::move(text);
  }
  return board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecodedLoad(bytes);
  CheckRoundTrip(BoardFromBytes(bytes));
  return 0;
}
