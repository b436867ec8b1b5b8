// wordloom: a keyboard-driven aid for solving cryptograms.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "commands/commands.h"
#include "history/history_run.h"
#include "presenters/headless/headless_host.h"
#include "presenters/headless/key_script.h"
#ifdef WORDLOOM_HAVE_WINDOW
#include <dlfcn.h>

#include <cstdlib>

#include "presenters/window/window_module.h"
#endif
#ifdef WORDLOOM_HAVE_TERMINAL
#include <unistd.h>

#include "presenters/terminal/terminal_host.h"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: wordloom [options]\n"
    "  --headless            run without a display, typing keys from a script\n"
    "  --keys SCRIPT         the keys to type (with --headless)\n"
    "  --keys-file FILE      the keys to type, read from FILE; line ends are ignored\n"
    "  --dump PREFIX         write PREFIX.txt and PREFIX.png at the end of the run,\n"
    "                        PREFIX-n.txt and PREFIX-n.png at the n-th <dump>\n"
    "  --window              show the program in a window (the default when there is a display)\n"
    "  --square-pixels       in the window, keep the PC's pixels square instead of the\n"
    "                        4:3 shape of its screen\n"
    "  --terminal            show the program in this terminal, 80 x 25 or larger (the\n"
    "                        default without a display); Ctrl-\\ stands for Ctrl-Break\n"
    "  --resume[=N]          once the title is left, the board holds entry N of the\n"
    "                        board history (1 = the newest, the default)\n"
    "  --history             list the board history, newest first\n"
    "  --help                show this text\n"
    "       wordloom new|import ...\n"
    "                        write new puzzle files; wordloom new --help\n"
    "       wordloom show|words|hint|solve|check ...\n"
    "                        the solver's commands on puzzle files; wordloom solve --help\n";

// A short demonstration for a run without a display: type a word, solve a letter.
constexpr std::string_view kDemoScript = "xqbb<Enter>h<Right>e<Right>l";

int Fail(const std::string& message) {
  std::cerr << "wordloom: " << message << "\n" << kUsage;
  return 2;
}

#ifdef WORDLOOM_HAVE_TERMINAL
// Runs the program in the terminal on standard input and output.
int RunInTerminal(const wordloom::app::RunOptions& options) {
  std::string error;
  auto host = wordloom::terminal::MakeTerminalHost(error);
  if (!host) {
    std::cerr << "wordloom: " << error << "\n";
    return 1;
  }
  return wordloom::history::RunWithHistory(*host, std::filesystem::current_path(), options);
}
#endif

#ifdef WORDLOOM_HAVE_WINDOW
// True when there is a display to open a window on.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Loads the window module from beside the executable and runs the program in a window.
// Returns false, with `error` set, when no window can be had.
bool RunInWindow(bool square_pixels, const wordloom::app::RunOptions& options, int& status,
                 std::string& error) {
  std::error_code ignored;
  const auto module = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / kWindowModuleFile;
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = ::dlerror();
    return false;
  }
  const auto open = reinterpret_cast<WordloomOpenWindowFunction>(::dlsym(handle, kOpenWindowSymbol));
  const auto close = reinterpret_cast<WordloomCloseWindowFunction>(::dlsym(handle, kCloseWindowSymbol));
  if (!open || !close) {
    error = module.string() + " is not the window module";
    return false;
  }
  char message[512] = "";
  wordloom::platform::Host* host = open(square_pixels ? 1 : 0, message, sizeof message);
  if (!host) {
    error = message;
    return false;
  }
  status = wordloom::history::RunWithHistory(*host, std::filesystem::current_path(), options);
  close(host);
  // The module stays loaded: its code may still be needed by exit handlers.
  return true;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // The companion commands, until the whole command line moves onto CLI11.
  if (argc > 1) {
    const std::string_view command = argv[1];
    if (command == "new" || command == "import" || command == "show" || command == "words" ||
        command == "hint" || command == "solve" || command == "check") {
      CLI::App app("wordloom");
      app.require_subcommand(1);
      int status = 0;
      wordloom::commands::AddPuzzleCommands(app, status);
      wordloom::commands::AddSolverCommands(app, status);
      try {
        app.parse(argc, argv);
      } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
      }
      return status;
    }
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  bool headless = false;
  std::string script;
  bool have_script = false;
  std::string dump_prefix;
  bool window = false;
  bool square_pixels = false;
  bool terminal = false;
  bool list_history = false;
  int resume_entry = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = std::string(args[++i]);
      return true;
    };
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--keys") {
      if (!value(script)) return Fail("--keys needs a script");
      have_script = true;
    } else if (arg == "--keys-file") {
      std::string path;
      if (!value(path)) return Fail("--keys-file needs a file name");
      std::ifstream in(path, std::ios::binary);
      if (!in) return Fail("cannot read " + path);
      std::ostringstream contents;
      contents << in.rdbuf();
      script = contents.str();
      have_script = true;
    } else if (arg == "--dump") {
      if (!value(dump_prefix)) return Fail("--dump needs a prefix");
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--square-pixels") {
      square_pixels = true;
    } else if (arg == "--terminal") {
      terminal = true;
    } else if (arg == "--history") {
      list_history = true;
    } else if (arg == "--resume") {
      resume_entry = 1;
    } else if (arg.starts_with("--resume=")) {
      if (!wordloom::history::ParseEntryNumber(arg.substr(9), resume_entry))
        return Fail("--resume= needs an entry number from 1");
    } else {
      return Fail("unknown option " + std::string(arg));
    }
  }
  if (list_history) return wordloom::history::PrintHistory(std::cout, std::cerr);
  wordloom::app::RunOptions options;
  if (resume_entry > 0) {
    std::string error;
    if (!wordloom::history::ResumeBoard(resume_entry, options, error)) {
      std::cerr << "wordloom: " << error << "\n";
      return 2;
    }
  }
  // ---- terminal presenter, when asked for ----
#ifdef WORDLOOM_HAVE_TERMINAL
  if (terminal) return RunInTerminal(options);
#else
  if (terminal) return Fail("this build has no terminal presenter");
#endif
  // ---- window presenter ----
#ifdef WORDLOOM_HAVE_WINDOW
  if (!headless && !have_script && (window || DisplayAvailable())) {
    int status = 0;
    std::string error;
    if (RunInWindow(square_pixels, options, status, error)) return status;
    std::cerr << "wordloom: cannot open a window: " << error << "\n";
    if (window) return 1;
  }
#else
  if (window) return Fail("this build has no window presenter");
  (void)square_pixels;
#endif
  // ---- end of window presenter ----
  // ---- terminal presenter, without a display ----
#ifdef WORDLOOM_HAVE_TERMINAL
  if (!headless && !have_script && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RunInTerminal(options);
#endif
  if (!headless) {
    // No interactive presenter in this build: show the demonstration run.
    headless = true;
    if (!have_script) script = kDemoScript;
  }
  const auto parsed = wordloom::headless::ParseKeyScript(script);
  if (!parsed.error.empty()) return Fail("bad key script: " + parsed.error);

  wordloom::headless::HeadlessHost host(parsed.steps, dump_prefix);
  const int status = wordloom::history::RunWithHistory(host, std::filesystem::current_path(), options);
  if (!host.error().empty()) {
    std::cerr << "wordloom: " << host.error() << "\n";
    return 1;
  }
  if (dump_prefix.empty() && !host.text_dumps().empty()) std::cout << host.text_dumps().back();
  return status;
}
