// Puzzle files named by a host path, as on the command line: read before any screen,
// outside the PC's file services.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/puzzle_file.h"

namespace wordloom::files {

// The file `path` names: the path itself when a file has that exact name, else the one
// file of its folder whose name matches without regard to case (the puzzles of an old
// disk are often in capitals). Nothing when there is none, or several.
std::optional<std::filesystem::path> FindHostFile(const std::filesystem::path& path);

// Reads and decodes the puzzle file `path` (found as FindHostFile finds it). False, with
// `error` a short sentence starting with the path as given, when it cannot be read or is
// not a puzzle file.
bool ReadHostPuzzleFile(const std::filesystem::path& path, PuzzlePairs& pairs, std::string& error);

}  // namespace wordloom::files
