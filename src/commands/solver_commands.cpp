#include "commands/commands.h"

namespace wordloom::commands {

void AddSolverCommands(CLI::App& /*app*/, int& /*status*/) {}

}  // namespace wordloom::commands
