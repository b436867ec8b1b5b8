// Runs the built program as a user's shell calls it, for the tests of the real program:
// the one way every such test starts it, collects what it writes and keeps it out of the
// user's own state folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wordloom::testing {

// How the program is started. Only `arguments` is needed; the rest have plain defaults.
struct ProgramCall {
  // The words after the program's name, as a shell line: "import Q 'A B'".
  std::string arguments{};
  // The current folder of the run; the test program's own when empty.
  std::filesystem::path folder{};
  // XDG_STATE_HOME of the run (its board history and kept keys). When empty the run gets
  // a fresh empty one of its own, removed afterwards: runs that must see each other's
  // state share a folder by naming it.
  std::filesystem::path state_home{};
  // Shell words between that setting and the program: more NAME=VALUE settings, or a
  // command that runs it ("timeout 20", "env -u DISPLAY").
  std::string prefix{};
  // Standard input: these bytes, else the file `input_from` (a device such as /dev/zero),
  // else /dev/null.
  std::optional<std::string> input{};
  std::filesystem::path input_from{};
  // Standard output goes to this file (/dev/full, /dev/null) instead of being collected.
  std::filesystem::path output_to{};
  // Standard error collected in `out` with standard output, in the order written, rather
  // than apart in `err`.
  bool errors_in_output = false;
  // The program to run; the built one when empty.
  std::filesystem::path program{};
};

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;  // standard output (and standard error, when asked to be together)
  std::string err;  // standard error, when kept apart
};

// Runs the program once and waits for it. Safe to call from several threads at once.
ProgramRun RunProgram(const ProgramCall& call);

// The built program's path.
std::filesystem::path BuiltProgram();

}  // namespace wordloom::testing
