// The companion commands (`wordloom solve`, `wordloom new`, ...): they work on puzzle
// files from the command line and never start a screen.
#pragma once

#include <CLI/CLI.hpp>

namespace wordloom::companions {

// Each group adds its subcommands to the program's parser. A subcommand that runs stores
// its exit status in `status` (0 success, 1 a negative answer, 2 bad usage or file).
void AddSolverCommands(CLI::App& app, int& status);  // show, words, hint, solve, check
void AddPuzzleCommands(CLI::App& app, int& status);  // new, import

}  // namespace wordloom::companions
