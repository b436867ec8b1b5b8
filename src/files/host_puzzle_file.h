// Puzzle files named by a host path, as on the command line: read before any screen,
// outside the PC's file services.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/puzzle_file.h"

namespace wordloom::files {

// The file `path` names: the path itself when a file has that exact name, else the one
// file of its folder whose name matches without regard to case (the puzzles of an old
// disk are often in capitals). Nothing when there is none, or several.
std::optional<std::filesystem::path> FindHostFile(const std::filesystem::path& path);

// Reads and decodes the puzzle file at exactly `path`: a file (a folder, a pipe or a
// device is refused before it is opened) of at most kMaxPuzzleFileBytes. Returns 0, or
// the error number with `error` the line that reports it, "SHOWN: no such file (FILE NOT
// FOUND 53)".
int ReadHostPuzzle(const std::filesystem::path& path, std::string_view shown, PuzzlePairs& pairs,
                   std::string& error);

// Reads and decodes the puzzle file `path` (found as FindHostFile finds it). False, with
// `error` the line that reports why, starting with the path as given, when it cannot be
// read or is not a puzzle file.
bool ReadHostPuzzleFile(const std::filesystem::path& path, PuzzlePairs& pairs, std::string& error);

}  // namespace wordloom::files
