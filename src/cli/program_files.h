// Where the program's own files are: beside the executable in a build tree, or in the
// installed layout (bin/wordloom, lib/wordloom/, share/wordloom/) under any prefix.
#pragma once

#include <filesystem>
#include <vector>

namespace wordloom::cli {

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ProgramFolder();

// The places to look for the window module, in order.
std::vector<std::filesystem::path> WindowModuleCandidates();

// The installed data folder (share/wordloom beside the program's bin folder); it may not
// exist, as in a build tree.
std::filesystem::path DataFolder();

}  // namespace wordloom::cli
