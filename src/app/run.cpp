/*
 * Builds host, machine, console and program on one another, runs the program and turns its exit
 * exception into a status.
 */
#include "app/run.h"

#include "app/board_view_source.h"
#include "app/program_flow.h"
#include "console/console.h"

namespace wordloom::app {

int RunOnHost(view::Presenter& presenter, const std::filesystem::path& current_directory,
              const RunOptions& options) {
  BoardViewPublisher host(presenter);
  platform::Machine machine(host, current_directory);
  console::Console console(machine);
  board::Program program(console);
  program.watcher = options.watcher;
  host.ShowFrom(program);
  try {
    // RunProgram never returns, so a status comes only through the catch; other exceptions pass to
    // the caller.
    RunProgram(program, options.start_board ? &*options.start_board : nullptr);
  } catch (const platform::ProcessExit& exit) {
    if (program.watcher) program.watcher->ProgramEnds(program.board);
    host.Finish(machine.screen());
    return exit.status;
  }
}

}  // namespace wordloom::app
