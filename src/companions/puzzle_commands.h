// `wordloom new` and `wordloom import`: write ordinary puzzle files from a quotation, a
// coded text, or a plain text of one's own coded with a random key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace wordloom::companions {

// Where a puzzle goes: NAME as the menu's F2 takes it (1 to 7 characters, a drive C: and
// backslashes allowed), ".CRP" added, taken in `folder` as the program's current
// directory. An existing file is replaced only with `force`, and its board goes into the
// history first.
struct PuzzleTarget {
  std::filesystem::path folder;
  std::string name;
  bool force = false;
};

struct NewPuzzleOptions {
  PuzzleTarget target;                          // an empty name: the first free of PUZ1, PUZ2, ...
  std::optional<std::uint64_t> seed;            // the same seed gives the same puzzle
  std::optional<std::filesystem::path> manual;  // wordloom.doc to put beside the puzzle
  std::string language = "en";                  // a code of solver::kLanguages: whose quotations
};

// Writes a new puzzle from a quotation and keeps its plain text; prints the file's name
// on `out`. Returns the exit status: 0, or 2 with a message on `err`.
int MakeNewPuzzle(const NewPuzzleOptions& options, std::ostream& out, std::ostream& err);

struct ImportOptions {
  PuzzleTarget target;
  std::string text;                   // UTF-8
  bool encode = false;                // `text` is plain: code it with a random key
  std::optional<std::uint64_t> seed;  // the key's seed, with `encode`
  std::string language;               // with `encode`: its code, kept with the plain text
  // In groups of five letters, three groups a row, at most kMostGroupedLetters: the
  // letters of `text` alone, whatever stands between them (a patristocrat).
  bool groups = false;
};

inline constexpr int kMostGroupedLetters = 90;

// The letters of `text` (a-z, A-Z; nothing else) in groups of five parted by one blank:
// "ABCDE FGHIJ KL". Nothing, with `error`, for a text without letters or of more than
// kMostGroupedLetters.
std::optional<std::string> GroupedLetters(std::string_view text, std::string& error);

// Writes a puzzle from a coded text as printed (in capitals), or with `encode` from a
// plain text coded with a random key (its plain text kept); with `groups` the letters
// alone, in groups of five. Prints the file's name on
// `out`; returns 0, or 2 with a message on `err`.
int ImportPuzzle(const ImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace wordloom::companions
