#include "files/host_puzzle_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace wordloom::files {

namespace {

bool SameWithoutCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

std::optional<std::filesystem::path> FindHostFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return path;
  const std::string name = path.filename().string();
  if (name.empty()) return std::nullopt;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!SameWithoutCase(it->path().filename().string(), name)) continue;
    if (found) return std::nullopt;  // which one was meant cannot be told
    found = path.has_parent_path() ? folder / it->path().filename() : it->path().filename();
  }
  return found;
}

bool ReadHostPuzzleFile(const std::filesystem::path& path, PuzzlePairs& pairs, std::string& error) {
  const std::string shown = path.string();
  const auto found = FindHostFile(path);
  if (!found) {
    error = shown + ": no such file";
    // A puzzle named as the menu names it, without its extension.
    std::filesystem::path with_extension = path;
    with_extension += ".CRP";
    if (path.extension().empty()) {
      if (const auto puzzle = FindHostFile(with_extension)) error += "; did you mean " + puzzle->string() + "?";
    }
    return false;
  }
  std::error_code status_error;
  if (std::filesystem::is_directory(*found, status_error)) {
    error = shown + ": is a folder, not a puzzle file";
    return false;
  }
  std::ifstream in(*found, std::ios::binary);
  if (!in) {
    error = shown + ": " + std::strerror(errno);
    return false;
  }
  // Read one byte past the limit, so that a larger file is told from one of the limit.
  std::string bytes(kMaxPuzzleFileBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    error = shown + ": cannot be read";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMaxPuzzleFileBytes) {
    error = shown + ": too large for a puzzle file (over " + std::to_string(kMaxPuzzleFileBytes) + " bytes)";
    return false;
  }
  PuzzlePairs decoded;
  if (DecodePuzzle(bytes, decoded) != 0) {
    error = shown + ": not a puzzle file (its data ends inside a cell)";
    return false;
  }
  pairs = std::move(decoded);
  return true;
}

}  // namespace wordloom::files
