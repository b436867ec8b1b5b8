/*
 * Turns a ProgramCall into one shell command line, runs it with /bin/sh in a child process and
 * reads the results back from files. Those files lie in a scratch directory that lasts until
 * RunProgram returns, so no pipe has to be drained while the child runs. Failures to start or wait
 * are reported to the calling test, and the run comes back with its status still -1.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "support/headless_run.h"
#include "support/shell_run.h"

extern char** environ;

namespace wordloom::testing {

std::filesystem::path BuiltProgram() { return WORDLOOM_BINARY; }

ProgramRun RunProgram(const ProgramCall& call) {
  ProgramRun run;
  if (call.errors_in_output && !call.output_to.empty()) {
    ADD_FAILURE() << "standard error cannot be collected with an output that is not collected";
    return run;
  }
  // The run's own files: what it reads and writes, and its state folder when it has none.
  const ScratchDirectory files;
  const std::filesystem::path state_home = call.state_home.empty() ? files.path() / "state" : call.state_home;
  // Only the run's own state folder is made here; one named by the caller is passed on as it is.
  if (call.state_home.empty()) std::filesystem::create_directory(state_home);
  std::filesystem::path input = "/dev/null";
  if (call.input) {
    files.Write("stdin", *call.input);
    input = files.path() / "stdin";
  } else if (!call.input_from.empty()) {
    input = call.input_from;
  }
  const std::filesystem::path output = call.output_to.empty() ? files.path() / "stdout" : call.output_to;
  const std::filesystem::path program = call.program.empty() ? BuiltProgram() : call.program;

  std::string line;
  // The redirections further on are opened after this cd, so a relative input_from or output_to is
  // taken from call.folder. If cd fails, the program is not started and the status is that of cd.
  if (!call.folder.empty()) line += "cd " + ShellQuote(call.folder.string()) + " && ";
  // Paths are quoted, but prefix and arguments are not, so the shell splits them into words and
  // settings. 2>&1 has to follow the output redirection, or errors would go to the old standard
  // output.
  line += "XDG_STATE_HOME=" + ShellQuote(state_home.string()) + " " + call.prefix + " " +
          ShellQuote(program.string()) + " " + call.arguments + " <" + ShellQuote(input.string()) + " >" +
          ShellQuote(output.string()) +
          (call.errors_in_output ? std::string(" 2>&1") : " 2>" + ShellQuote((files.path() / "stderr").string()));

  // posix_spawn rather than system(): system() changes the process's signal handling
  // while it waits, which other threads running the program at the same time would share.
  const char* shell_arguments[] = {"sh", "-c", line.c_str(), nullptr};
  pid_t pid = 0;
  if (const int error = ::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(shell_arguments),
                                      environ)) {
    ADD_FAILURE() << "cannot start the shell: " << std::strerror(error);
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so only other errors end it.
    if (errno != EINTR) {
      ADD_FAILURE() << "cannot wait for the program: " << std::strerror(errno);
      return run;
    }
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (call.output_to.empty()) run.out = files.Read("stdout");
  if (!call.errors_in_output) run.err = files.Read("stderr");
  return run;
}

}  // namespace wordloom::testing
