// Runs a shell command line, as a user's shell would, for tests of the real program.
#pragma once

#include <string>

namespace wordloom::testing {

struct ShellRun {
  int status = -1;     // the exit status; -1 when the command did not exit normally
  std::string output;  // what it wrote to standard output
};

// Runs `command` with /bin/sh and collects its standard output.
ShellRun RunShell(const std::string& command);

// `text` quoted for the shell, so that it reaches the program as one word, unchanged.
std::string ShellQuote(const std::string& text);

}  // namespace wordloom::testing
