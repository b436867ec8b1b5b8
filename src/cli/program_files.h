// Where the program's own files are: beside the executable in a build tree, or in the
// installed layout (bin/wordloom, lib/wordloom/) under any prefix. (`wordloom new` finds the
// manual in share/wordloom itself: see commands/puzzle_commands.h.)
#pragma once

#include <filesystem>
#include <vector>

namespace wordloom::cli {

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ProgramFolder();

// The places to look for the window module, in order.
std::vector<std::filesystem::path> WindowModuleCandidates();

}  // namespace wordloom::cli
