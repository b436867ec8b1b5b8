// The machine's command interpreter, built in: it carries out the command lines the
// program hands it the way DOS's COMMAND.COM does for the commands the program uses, and
// writes through the teletype output. It never starts a host shell or any program named
// by the environment (COMSPEC is not consulted), so a command line cannot run anything
// but what is interpreted here.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/machine.h"

namespace wordloom::platform {

// Whether the interpreter could be started; what a command reports (a missing file, an
// unknown command) is its own output and the interpreter still counts as run.
enum class InterpreterStart {
  kRan,
  kRefused,  // an argument tail DOS cannot hand over, or no "/C" switch
};

// DOS hands a program at most this many characters of arguments.
inline constexpr std::size_t kMaxArgumentTail = 127;

// Runs the interpreter with the argument tail `arguments`: "/C" followed by one command
// line, which is carried out before the interpreter ends. Commands:
//   TYPE name   writes the file's bytes up to its end or its first byte 1Ah;
//               a missing file gives "File not found - NAME".
//   anything else gives "Bad command or file name"; an empty line does nothing.
// Command words and names are read without regard to case.
InterpreterStart RunCommandInterpreter(Machine& machine, std::string_view arguments);

}  // namespace wordloom::platform
