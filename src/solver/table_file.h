// How the solver's tables come from disk: a file mapped read-only. This is the solver's
// only reading of files; a build without them hands Language::FromBytes bytes of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace wordloom::solver {

// The bytes of the file at `path`, mapped read-only and kept mapped for the rest of the
// run (what reads them lives as long as the program), page-aligned. Nothing, with `error`
// saying why, when the file cannot be opened or mapped; ENOENT's error is "missing".
std::optional<std::span<const std::byte>> MapFile(const std::filesystem::path& path, std::string& error);

}  // namespace wordloom::solver
