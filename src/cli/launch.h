// Runs the program on the presenter the command line and the surroundings call for.
#pragma once

#include "app/run.h"
#include "cli/command_line.h"

namespace wordloom::cli {

// What this process has: a terminal on standard input and output, a display named in
// the environment, and the presenters this build holds.
Surroundings CurrentSurroundings();

// Shows the program as `line` asks, falling back from a window that cannot be opened to
// the terminal; returns the exit status (2 when nothing can show it).
int RunOnPresenter(const CommandLine& line, const app::RunOptions& options);

}  // namespace wordloom::cli
