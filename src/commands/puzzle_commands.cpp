#include "commands/commands.h"

namespace wordloom::commands {

void AddPuzzleCommands(CLI::App& /*app*/, int& /*status*/) {}

}  // namespace wordloom::commands
