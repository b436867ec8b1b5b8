// The plain texts of the puzzles that the program coded itself (new ones and encoded
// ones), kept in the state folder's keys/ by their coded text, never in the puzzle file:
// with them check, hint and solve know the true letters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "puzzles/board_text.h"

namespace wordloom::puzzles {

// Keeps `plain_text` for `coded_text` (both as TextOfCells gives them, code page 437),
// replacing what was kept for the same coded text. False, with `error`, when the state
// folder cannot be had or written.
// `language` is the code of its language ("de"), kept beside it where given.
bool KeepPlainText(std::string_view coded_text, std::string_view plain_text, std::string& error,
                   std::string_view language = {});

// The plain text kept for `coded_text`, if any.
std::optional<std::string> KeptPlainText(std::string_view coded_text);

// The plain text and the language's code (empty when none was kept, as by earlier builds)
// kept for `coded_text`, if any.
struct KeptEntry {
  std::string plain_text;
  std::string language;
};
std::optional<KeptEntry> KeptEntryOf(std::string_view coded_text);

// The true plain letter ('a'..'z') of each coded letter A..Z of a board, 0 for a letter
// that is not in its text; and the code of the language its plain text is in, where that
// was kept with it ("de"; empty otherwise).
struct TrueKey {
  std::array<char, 26> plain{};
  std::string language;
};

// The true key of `coded_text` from `plain_text`: nothing unless the two texts are alike
// but for letters, and each coded letter always stands for the same plain one.
std::optional<TrueKey> KeyOfTexts(std::string_view coded_text, std::string_view plain_text);

// The true key of a board whose cipher cells the program coded itself, from the kept
// plain text, with the language kept beside it; nothing for any other board.
std::optional<TrueKey> KeptTrueKey(const TextCells& cipher);

}  // namespace wordloom::puzzles
