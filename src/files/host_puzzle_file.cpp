/*
 * Finds a puzzle file on the host, reads it and decodes it into pairs. ReadHostPuzzleFile looks
 * the name up, first as given and then without regard to case, hands the result to ReadHostPuzzle
 * and may add a suggestion when the file is missing. The error text is written only on failure,
 * the pairs only on success.
 */
#include "files/host_puzzle_file.h"

#include <algorithm>
#include <cctype>

#include "hostfs/host_files.h"
#include "platform/dos_errors.h"

namespace wordloom::files {

namespace {

// Compares byte by byte; the unsigned parameters matter because tolower is undefined for negative
// char values other than EOF.
bool SameWithoutCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::optional<std::filesystem::path> FindHostFile(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link that leads nowhere still counts as found.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
  const std::string name = path.filename().string();
  if (name.empty()) return std::nullopt;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!SameWithoutCase(it->path().filename().string(), name)) continue;
    if (found) return std::nullopt;  // which one was meant cannot be told
    // A name given without a folder comes back without one, not as ./NAME.
    found = path.has_parent_path() ? folder / it->path().filename() : it->path().filename();
  }
  return found;
}

int ReadHostPuzzle(const std::filesystem::path& path, std::string_view shown, PuzzlePairs& pairs,
                   std::string& error) {
  namespace dos_error = platform::dos_error;
  std::string bytes;
  int number = hostfs::ReadFile(
      path, {kMaxPuzzleFileBytes, dos_error::kInputPastEnd, hostfs::Links::kFollow, true}, bytes);
  if (number == dos_error::kInputPastEnd) {
    error = hostfs::FileErrorLine(
        shown, number, "too large for a puzzle file (over " + std::to_string(kMaxPuzzleFileBytes) + " bytes)");
    return number;
  }
  if (number != dos_error::kNone) {
    error = hostfs::FileErrorLine(
        shown, number,
        number == dos_error::kPathFileAccessError ? hostfs::WhyNoAccess(path, "puzzle file") : std::string());
    return number;
  }
  PuzzlePairs decoded;
  number = DecodePuzzle(bytes, decoded);
  if (number != dos_error::kNone) {
    error = hostfs::FileErrorLine(shown, number, "not a puzzle file (its data ends inside a cell)");
    return number;
  }
  pairs = std::move(decoded);
  return dos_error::kNone;
}

bool ReadHostPuzzleFile(const std::filesystem::path& path, PuzzlePairs& pairs, std::string& error) {
  const auto found = FindHostFile(path);
  // With no single match the given path is opened anyway, so the read supplies the error number.
  const int number = ReadHostPuzzle(found.value_or(path), path.string(), pairs, error);
  if (number == platform::dos_error::kFileNotFound && path.extension().empty()) {
    // A puzzle named as the menu names it, without its extension.
    std::filesystem::path with_extension = path;
    with_extension += ".CRP";
    // Appended to the message ReadHostPuzzle has already written. For a missing DEMO it may offer
    // demo.crp, but does not open it: the call still fails.
    if (const auto puzzle = FindHostFile(with_extension)) error += "; did you mean " + puzzle->string() + "?";
  }
  return number == platform::dos_error::kNone;
}

}  // namespace wordloom::files
