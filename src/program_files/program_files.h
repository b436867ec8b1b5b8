// Where the program's own files are, found from the running executable's place (the one
// place that works it out). Installed under any prefix: bin/wordloom, lib/wordloom/ (the
// window module), share/wordloom/ (the manual, the language table). In a build tree:
// build/PRESET/wordloom with the window module beside it, the language table in
// build/language/ (which every preset shares) and the manual in the source tree's docs/.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace wordloom::program_files {

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ProgramFolder();

// The places to look for the window module, in order.
std::vector<std::filesystem::path> WindowModuleCandidates();

// The manual, wordloom.doc, installed or in the source tree; nothing when neither is there.
std::optional<std::filesystem::path> Manual();

// The language table (solver::kEnglishTableFile), installed or built; when neither is
// there, where this program would have it (installed when share/wordloom/ is there).
std::filesystem::path LanguageTable();

}  // namespace wordloom::program_files
