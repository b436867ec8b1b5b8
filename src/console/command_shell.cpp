#include "console/command_shell.h"

#include <string>

#include "platform/command_interpreter.h"
#include "platform/dos_errors.h"

namespace wordloom::console {

namespace {
constexpr int kLastRow = 25;
}  // namespace

void RunCommand(Console& console, std::string_view command_line) {
  if (command_line.size() > kMaxCommandLine) {
    return console.RaiseError(platform::dos_error::kIllegalFunctionCall);
  }
  // The interpreter writes from the adapter's cursor, which is the console's text cursor,
  // so its output begins where the console would write next and the text cursor follows
  // it. The stand-in machine has no keyboard break checking to hand over around the run.
  const std::string arguments = "/C " + std::string(command_line);
  if (platform::RunCommandInterpreter(console.machine(), arguments) != platform::InterpreterStart::kRan) {
    return console.RaiseError(platform::dos_error::kIllegalFunctionCall);
  }
  if (console.cursor_row() == kLastRow) console.LineEnd();
}

}  // namespace wordloom::console
