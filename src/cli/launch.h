// Runs the program on the presenter the command line and the surroundings call for.
#pragma once

#include <functional>

#include "app/run.h"
#include "cli/command_line.h"
#include "platform/machine.h"

namespace wordloom::cli {

// What this process has: a terminal on standard input and output, a display named in
// the environment, and the presenters this build holds.
Surroundings CurrentSurroundings();

// Runs the whole program on a presenter's host and returns its exit status: app::RunOnHost
// in the current directory, or a wrapper of it (one that keeps the board history).
using ProgramRunner = std::function<int(view::Presenter& host, const app::RunOptions& options)>;

// Shows the program as `line` asks, falling back from a window that cannot be opened to
// the terminal, and runs it there with `run`; returns the exit status (2 when nothing can
// show it).
int RunOnPresenter(const CommandLine& line, const app::RunOptions& options, const ProgramRunner& run);

}  // namespace wordloom::cli
