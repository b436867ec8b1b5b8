// Fuzzes the layout of a text on the board (`wordloom new` and `import`): any bytes are
// taken as the UTF-8 text, laid out, coded and read back.
//
// Checked for every input:
//   - the text is refused, with a reason, or laid out in 120 cells that each hold one
//     character, a blank for the cells no word fills;
//   - reading the cells in order gives the text's words, each once and in order, joined
//     by one blank: no word is split, joined to another or lost;
//   - no word crosses the end of a row;
//   - coding the cells with a random key (no letter for itself) keeps every non-letter,
//     gives capitals for letters, and the true key read back from the two texts is the
//     key's inverse.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/board_text.h"
#include "puzzles/cipher_key.h"
#include "puzzles/key_store.h"

namespace {

using namespace wordloom::puzzles;
using wordloom::kBoardCells;
using wordloom::kBoardColumns;

[[noreturn]] void Fail(const char* what, int cell = -1) {
  std::fprintf(stderr, "board_text_fuzz: %s (cell %d)\n", what, cell);
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string JoinedWords(std::string_view bytes) {
  std::string words;
  bool pending = false;
  for (const char c : bytes) {
    if (IsBlank(c)) {
      pending = !words.empty();
      continue;
    }
    if (pending) words += ' ';
    pending = false;
    words += c;
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto cells = LayOut(text, error);
  if (!cells) {
    if (error.empty()) Fail("refused without a reason");
    return 0;
  }
  const auto bytes = BoardBytes(text, error);
  if (!bytes) Fail("laid out a text that has no board bytes");
  for (int i = 0; i < kBoardCells; ++i) {
    if ((*cells)[static_cast<std::size_t>(i)].size() != 1) Fail("a cell without exactly one character", i);
  }
  if (TextOfCells(*cells) != JoinedWords(*bytes)) Fail("the cells do not read back as the words");
  for (int i = 1; i < kBoardCells; ++i) {
    const bool letter_here = (*cells)[static_cast<std::size_t>(i)] != " ";
    const bool letter_before = (*cells)[static_cast<std::size_t>(i - 1)] != " ";
    if (i % kBoardColumns == 0 && letter_here && letter_before) Fail("a word crosses a row end", i);
  }

  SeededRandom random(size);
  const CipherKey key = RandomKey(random);
  if (!IsDerangement(key)) Fail("a key with a letter for itself");
  const std::string plain = TextOfCells(*cells);
  const std::string coded = Encode(plain, key);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char p = plain[i];
    const bool letter = (p >= 'a' && p <= 'z') || (p >= 'A' && p <= 'Z');
    if (letter ? !(coded[i] >= 'A' && coded[i] <= 'Z') : coded[i] != p) Fail("coding changed a non-letter");
  }
  const auto true_key = KeyOfTexts(coded, plain);
  if (!true_key) Fail("no true key from a text and its coding");
  for (std::size_t p = 0; p < 26; ++p) {
    const char found = true_key->plain[static_cast<std::size_t>(key[p] - 'A')];
    if (found != 0 && found != static_cast<char>('a' + p)) Fail("the true key is not the key's inverse");
  }
  return 0;
}
