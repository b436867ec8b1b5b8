// Puzzle files at host paths (absolute or relative), for the companion commands: reading
// with a size limit, and replacing atomically, so that no failure costs the old content.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace wordloom::files {

// Reads the whole file into `bytes`. Returns 0, or a DOS error number: 53 when it is
// missing, 62 when it is larger than `max_bytes` (refused before reading), 70, 75, ...
int ReadHostFile(const std::filesystem::path& path, std::size_t max_bytes, std::string& bytes);

// Replaces (or creates) the file with `bytes`: they go into a new file beside it, are
// flushed to the disk, and the new file is renamed over the old one. A replaced file
// keeps its permissions; through a symbolic link the file it leads to is replaced.
// Returns 0 or a DOS error number (61 disk full, 70, 75, 76, ...).
int ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes);

// The report of a file error as the utilities menu names it: "BAD FILE DATA 62".
std::string FileErrorText(int number);

}  // namespace wordloom::files
