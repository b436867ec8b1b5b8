/*
 * Runs the program on the presenter that ChoosePresenter names and returns the exit status.
 * RunOnPresenter creates the assistant, passes it to the presenter as the source of its panel, and
 * hands the finished presenter to the runner. The window presenter comes from a shared module
 * loaded at run time, so a failure there can still lead to the terminal. A presenter that fails
 * gives status 1, and having no presenter to use gives 2.
 */
#include "cli/launch.h"

#include <chrono>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "assist/assistant.h"
#include "presenters/headless/headless_host.h"
#include "presenters/window/window_module.h"
#include "program_files/program_files.h"
#ifdef WORDLOOM_HAVE_TERMINAL
#include "presenters/terminal/terminal_host.h"
#endif

namespace wordloom::cli {

namespace {

int Fail(const std::string& message, int status) {
  std::cerr << "wordloom: " << message << "\n";
  return status;
}

int RunHeadless(const CommandLine& line, const app::RunOptions& options, const ProgramRunner& run,
                view::PanelSource* panel) {
  headless::HeadlessHost host(line.key_script, line.dump_prefix, panel);
  const int status = run(host, options);
  if (!host.error().empty()) return Fail(host.error(), 1);
  // Without a dump prefix the last text dump goes to standard output; a presenter error has
  // already returned, so it prints no dump.
  if (line.dump_prefix.empty() && !host.text_dumps().empty()) std::cout << host.text_dumps().back();
  return status;
}

int RunInTerminal(const app::RunOptions& options, const ProgramRunner& run, view::PanelSource* panel) {
#ifdef WORDLOOM_HAVE_TERMINAL
  std::string error;
  auto host = terminal::MakeTerminalHost(error, panel);
  if (!host) return Fail(error, 1);
  return run(*host, options);
#else
  (void)options;
  (void)run;
  (void)panel;
  return Fail("this build has no terminal presenter", 2);
#endif
}

// Loads the window module and runs the program in a window. False, with `error` set,
// when no window can be had.
bool RunInWindow(const CommandLine& line, const app::RunOptions& options, const ProgramRunner& run,
                 view::PanelSource* panel, int& status, std::string& error) {
  void* handle = nullptr;
  // This text survives only if no candidate exists. Otherwise the reason left is that of the last
  // module that failed to load.
  error = "no window module found";
  for (const auto& module : program_files::WindowModuleCandidates()) {
    std::error_code ignored;
    if (!std::filesystem::exists(module, ignored)) continue;
    // RTLD_NOW resolves the module's functions at once, so a missing one shows up here, where
    // another candidate can be tried, and not in the middle of a run.
    handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) break;
    error = ::dlerror();
  }
  if (!handle) return false;
  const auto open = reinterpret_cast<WordloomOpenWindowFunction>(::dlsym(handle, kOpenWindowSymbol));
  const auto close = reinterpret_cast<WordloomCloseWindowFunction>(::dlsym(handle, kCloseWindowSymbol));
  if (!open || !close) {
    error = "the window module lacks its entry points";
    return false;
  }
  char message[512] = "";
  view::Presenter* host = open(line.square_pixels ? 1 : 0, panel, message, sizeof message);
  if (!host) {
    error = message;
    return false;
  }
  status = run(*host, options);
  // The module created the presenter, so the module's own function must release it, and only after
  // the run has ended.
  close(host);
  // The module stays loaded: its code may still be needed by exit handlers.
  return true;
}

bool Named(const char* variable) {
  // A variable that is set but empty counts as not set.
  const char* value = std::getenv(variable);
  return value && *value;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Surroundings CurrentSurroundings() {
  Surroundings surroundings;
  // Both ends must be a terminal: with the output sent to a file or pipe this is false.
  surroundings.terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  surroundings.display = Named("DISPLAY") || Named("WAYLAND_DISPLAY");
#ifdef WORDLOOM_HAVE_TERMINAL
  surroundings.terminal_built = true;
#endif
  std::error_code ignored;
  for (const auto& module : program_files::WindowModuleCandidates()) {
    // This tests only that a module file exists. Loading it may still fail later, which is why the
    // plan carries a fallback.
    surroundings.window_built = surroundings.window_built || std::filesystem::exists(module, ignored);
  }
  return surroundings;
}

int RunOnPresenter(const CommandLine& line, const app::RunOptions& options, const ProgramRunner& run) {
  const PresenterPlan plan = ChoosePresenter(line.presenter, CurrentSurroundings());
  // The assistant loads its dictionary only once a presenter shows its panel; each
  // presenter shows it where it has room.
  assist::Assistant assistant;
  assistant.FollowLanguage(line.language);
  // Live presenters show how long a solve took, and read a text typed once the keys pause;
  // headless dumps stay the same every run (each dump is taken after a pause).
  if (plan.first != Presenter::kHeadless) {
    assistant.SetClock(SteadySeconds);
    assistant.SetTypingPause(assist::kTypingPause);
  }
  // The presenters get a pointer to the local assistant, which outlives them because each run ends
  // before this function returns. A null pointer stands for --no-assist.
  view::PanelSource* panel = line.assist == AssistRequest::kOff ? nullptr : &assistant;
  switch (plan.first) {
    case Presenter::kNone:
      return Fail(plan.error, 2);
    case Presenter::kHeadless:
      return RunHeadless(line, options, run, panel);
    case Presenter::kTerminal:
      return RunInTerminal(options, run, panel);
    case Presenter::kWindow:
      break;
  }
  int status = 0;
  std::string error;
  if (RunInWindow(line, options, run, panel, status, error)) return status;
  if (plan.fallback != Presenter::kTerminal) {
    // A window asked for by name ends with status 1 instead of turning to the terminal. When the
    // window was only the automatic choice and no terminal is left, the status is 2.
    if (line.presenter == PresenterRequest::kWindow) return Fail("cannot open a window: " + error, 1);
    return Fail("cannot open a window (" + error + "), and there is no terminal (or --headless)", 2);
  }
  std::cerr << "wordloom: cannot open a window (" << error << "); using the terminal\n";
  return RunInTerminal(options, run, panel);
}

}  // namespace wordloom::cli
