/*
 * Turns the argument list into a ParseOutcome and picks the presenter that will show the program.
 * ParseCommandLine declares the options, lets CLI11 store their values in local variables and in
 * the CommandLine, and then checks and converts what was given. Help, version, errors and
 * companion commands return early with a status and no CommandLine, so the program starts only
 * from the last return. ChoosePresenter is a separate step that combines the stored request with
 * what the surroundings offer.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "hostfs/host_files.h"
#include "solver/languages.h"

namespace wordloom::cli {

namespace {

constexpr const char* kDescription =
    "wordloom: a keyboard-driven aid for solving cryptograms.\n"
    "It opens a window when there is a display, else it runs in this terminal.";
constexpr const char* kFooter =
    "A key script types plain characters as themselves; <Enter>, <F1>, <C-a>, <A-x>,\n"
    "<#N>, <click R,C>, <dump>, <ahead> and more name keys and steps (see the README).\n"
    "In a terminal the assistant's panel needs 110 columns; in a narrower one the commands\n"
    "help instead: wordloom show FILE, hint FILE, check FILE, words PATTERN.";

// Help lines without CLI11's lists of exclusions and defaults: the descriptions say it.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(24); }
  std::string make_option_opts(const CLI::Option* option) const override {
    // A type that starts with a bracket is joined to the option name without a space, so the help
    // reads --resume[=N]. An empty type, as FILE has, adds nothing.
    const std::string& type = option->get_type_name();
    if (type.empty() || type[0] == '[') return type;
    return " " + type;
  }
};

ParseOutcome UsageError(const std::string& message, const std::string& program = "wordloom") {
  return {std::nullopt, 2, program + ": " + message + "; see --help\n", true};
}

// "wordloom", or "wordloom solve" for an error in the arguments of a companion command.
std::string CommandName(const CLI::App& app) {
  std::string name = app.get_name();
  // Called without a filter, get_subcommands gives the commands found on this command line, not
  // all that were registered.
  for (const CLI::App* command : app.get_subcommands()) name += " " + command->get_name();
  return name;
}

// CLI11 names an unknown option "not expected"; say it as most programs do.
std::string ExtrasMessage(const std::vector<std::string>& extras) {
  if (extras.empty()) return "unexpected arguments";
  const std::string& first = extras.front();
  // The value is cut off, so --x=5 is reported as --x; without an equals sign, find gives npos and
  // substr keeps the whole text. A lone - counts as an argument, not an option.
  if (first.size() > 1 && first[0] == '-') return "unknown option " + first.substr(0, first.find('='));
  return "unexpected argument " + first;
}

std::optional<int> EntryNumber(const std::string& text) {
  // Six digits at most keep std::stoi within the range of int, so it cannot throw here: 999999 is
  // the largest number accepted. Leading zeros are allowed, so 007 gives 7, while 0 gives no
  // entry.
  if (text.empty() || text.size() > 6) return std::nullopt;
  // The lambda takes an unsigned char because std::isdigit is undefined for negative values, which
  // a plain char may hold for bytes outside ASCII.
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  const int number = std::stoi(text);
  return number >= 1 ? std::optional<int>(number) : std::nullopt;
}

// A key script is typed text: far less than this. The bound ends one that never ends
// (--keys-file /dev/zero).
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{8} << 20;

// The key script file, which may be a pipe; "" or the line that says why it cannot be read.
std::string ReadKeyScript(const std::string& path, std::string& contents) {
  const hostfs::ReadRules rules{kMaxKeyScriptBytes, hostfs::dos_error::kOutOfMemory, hostfs::Links::kFollow, false};
  const int number = hostfs::ReadFile(path, rules, contents);
  if (number == hostfs::dos_error::kNone) return "";
  // The rules above pass this same number together with the size bound, so it is taken to mean an
  // oversized file and gets its own wording.
  if (number == hostfs::dos_error::kOutOfMemory)
    return hostfs::FileErrorLine(std::string_view(path), number, "holds more than a key script (over 8 MiB)");
  return hostfs::PathErrorLine(path, number);
}

}  // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments, const CommandRegistrar& add_commands) {
  CLI::App app{kDescription, "wordloom"};
  // The footer and formatter are set before any command is added because CLI11 copies both into a
  // subcommand when it is created.
  app.footer(kFooter);
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_help_flag("-h,--help", "show this help");
  app.set_version_flag("--version", "wordloom " WORDLOOM_VERSION, "show the version");
  app.require_subcommand(0, 1);

  CommandLine line;
  // CLI11 keeps references to these variables and writes them during parse, so they must live as
  // long as the parser does. Whether an option was given at all is read from its count() later,
  // since an empty text may also have been typed.
  std::string puzzle_file, keys, keys_file, resume;
  bool headless = false, terminal = false, window = false, assist = false, no_assist = false;

  auto* file_option =
      app.add_option("FILE", puzzle_file, "a puzzle file for the board once the title is left")->type_name("");
  auto* headless_flag = app.add_flag("--headless", headless, "run without a screen, typing keys from a script");
  auto* keys_option =
      app.add_option("--keys", keys, "the keys to type, headless (--keys=-x for a leading -)")->type_name("SCRIPT");
  auto* keys_file_option =
      app.add_option("--keys-file", keys_file, "the keys to type, from a file; line ends ignored")->type_name("FILE");
  auto* dump_option = app.add_option("--dump", line.dump_prefix,
                                     "write PREFIX.txt/.png at the end, PREFIX-n at <dump> n")
                          ->type_name("PREFIX");
  auto* terminal_flag = app.add_flag("--terminal", terminal,
                                     "show the program in this terminal (Ctrl-\\ is Ctrl-Break)");
  auto* window_flag = app.add_flag("--window", window, "show the program in a window");
  app.add_flag("--square-pixels", line.square_pixels, "in the window, square pixels instead of the 4:3 screen");
  // ---- board history ----
  auto* resume_option = app.add_option("--resume", resume,
                                       "start with the board of history entry N (1: the newest)")
                            ->expected(0, 1)
                            ->default_str("1")
                            ->type_name("[=N]");
  auto* history_flag = app.add_flag("--history", line.history.list, "list the board history, newest first");
  std::string history_folder;
  auto* history_dir_option = app.add_option("--history-dir", history_folder,
                                            "keep the board history in DIR (headless runs keep one only there)")
                                 ->type_name("DIR");
  // ---- assistant panel ----
  auto* assist_flag = app.add_flag("--assist", assist,
                                   "show the assistant panel beside the picture (a terminal needs 110 columns;"
                                   " else use wordloom hint, check, words)");
  auto* no_assist_flag = app.add_flag("--no-assist", no_assist, "show the picture alone");
  app.add_option("--language", line.language,
                 "the panel reads the board in this language: " + solver::LanguageCodes() +
                     " (default: detected from the coded text)")
      ->type_name("CODE")
      ->check(CLI::Validator([](std::string& value) { return solver::LanguageCodeError(value); }, "CODE"));

  keys_option->excludes(keys_file_option);
  // CLI11 applies an exclusion in both directions, so one call for each pair is enough. The
  // scripted options are not excluded from one another here, so --headless, --keys and --dump can
  // be combined.
  for (auto* shown : {terminal_flag, window_flag}) {
    for (auto* scripted : {headless_flag, keys_option, keys_file_option, dump_option}) shown->excludes(scripted);
  }
  terminal_flag->excludes(window_flag);
  assist_flag->excludes(no_assist_flag);
  // Listing the history replaces a normal run, so it rejects whatever would load a board or choose
  // how the program is shown. --history-dir stays allowed, since it says which history to list.
  history_flag->excludes(file_option)->excludes(resume_option);
  for (auto* run : {headless_flag, keys_option, keys_file_option, dump_option, terminal_flag, window_flag}) {
    history_flag->excludes(run);
  }

  // The registrar gets this by reference and a command may write it while parse runs, so it must
  // be declared before parse and read only afterwards.
  int command_status = 0;
  if (add_commands) add_commands(app, command_status);
  // A companion command's --help is its own: the key scripts are the program's.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->footer("");

  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 pops from the back
  try {
    // The help, version and extras exceptions all derive from CLI::ParseError, so their handlers
    // must come before the general one, or a request for help would end as a usage error.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // When a companion command was named, CLI11 passes this call on to it, so the text is that
    // command's own help.
    return {std::nullopt, 0, app.help(), false};
  } catch (const CLI::CallForAllHelp&) {
    return {std::nullopt, 0, app.help("", CLI::AppFormatMode::All), false};
  } catch (const CLI::CallForVersion& version) {
    return {std::nullopt, 0, std::string(version.what()) + "\n", false};
  } catch (const CLI::ExtrasError&) {
    std::vector<std::string> extras = app.remaining();
    for (const CLI::App* command : app.get_subcommands()) {
      const std::vector<std::string> own = command->remaining();
      // A command's leftovers go in front because ExtrasMessage reports only the first one.
      extras.insert(extras.begin(), own.begin(), own.end());
    }
    return UsageError(ExtrasMessage(extras), CommandName(app));
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what(), CommandName(app));
  }
  // A companion command has done its work by now, so the outcome carries its status and no line,
  // and the program does not start.
  if (!app.get_subcommands().empty()) return {std::nullopt, command_status, "", false};

  if (file_option->count() > 0) line.puzzle_file = puzzle_file;
  if (history_dir_option->count() > 0) {
    if (history_folder.empty()) return UsageError("--history-dir takes a folder");
    line.history.folder = history_folder;
  }
  if (resume_option->count() > 0) {
    // An empty text counts as entry 1. The option also takes a following plain word as its number,
    // so --resume puzzle.doc fails here, which is why the message mentions FILE.
    line.history.resume = EntryNumber(resume.empty() ? "1" : resume);
    if (!line.history.resume) return UsageError("--resume takes an entry number, as in --resume=2, and no FILE");
    if (line.puzzle_file) return UsageError("--resume and FILE cannot be used together");
  }
  if (assist) line.assist = AssistRequest::kOn;
  if (no_assist) line.assist = AssistRequest::kOff;

  if (keys_file_option->count() > 0) {
    // The file's contents go into the same variable as --keys; the two options exclude each other,
    // so nothing typed is overwritten.
    if (const std::string error = ReadKeyScript(keys_file, keys); !error.empty())
      return UsageError("--keys-file: " + error);
  }
  // Any one of these options implies a headless run, even without --headless. With --dump alone
  // the script that gets parsed is the empty text.
  const bool scripted = keys_option->count() > 0 || keys_file_option->count() > 0 || dump_option->count() > 0;
  if (headless || scripted) {
    line.presenter = PresenterRequest::kHeadless;
    auto parsed = headless::ParseKeyScript(keys);
    if (!parsed.error.empty()) return UsageError("bad key script: " + parsed.error);
    line.key_script = std::move(parsed.steps);
  } else if (terminal) {
    line.presenter = PresenterRequest::kTerminal;
  } else if (window) {
    line.presenter = PresenterRequest::kWindow;
  }
  return {std::move(line), 0, "", false};
}

PresenterPlan ChoosePresenter(PresenterRequest request, const Surroundings& surroundings) {
  // An explicit request is met or refused with an error and has no fallback. For the terminal and
  // the window only the build is checked here, not whether a terminal or display is present.
  switch (request) {
    case PresenterRequest::kHeadless:
      return {Presenter::kHeadless, Presenter::kNone, ""};
    case PresenterRequest::kTerminal:
      if (!surroundings.terminal_built)
        return {Presenter::kNone, Presenter::kNone, "this build has no terminal presenter"};
      return {Presenter::kTerminal, Presenter::kNone, ""};
    case PresenterRequest::kWindow:
      if (!surroundings.window_built)
        return {Presenter::kNone, Presenter::kNone, "this build has no window presenter"};
      return {Presenter::kWindow, Presenter::kNone, ""};
    case PresenterRequest::kChoose:
      break;
  }
  const bool terminal = surroundings.terminal && surroundings.terminal_built;
  const Presenter in_terminal = terminal ? Presenter::kTerminal : Presenter::kNone;
  // The window is preferred when there is a display, and a usable terminal is kept as its
  // fallback. With a display but no terminal the plan is kWindow with kNone, so a window that
  // fails to open ends the run.
  if (surroundings.display && surroundings.window_built) return {Presenter::kWindow, in_terminal, ""};
  if (terminal) return {Presenter::kTerminal, Presenter::kNone, ""};
  return {Presenter::kNone, Presenter::kNone, "needs a terminal or a display (or --headless)"};
}

}  // namespace wordloom::cli
