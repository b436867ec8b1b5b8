// The program's command line: what a run is asked to do, parsed with CLI11 together with
// the companion commands, and which presenter shows it.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "presenters/headless/key_script.h"

namespace wordloom::cli {

enum class PresenterRequest { kChoose, kHeadless, kTerminal, kWindow };

// The board history's options; the history module acts on them.
struct HistoryRequest {
  std::optional<int> resume;  // --resume[=N]: start with entry N (1 = the newest)
  bool list = false;          // --history: print the entries instead of starting
  // --history-dir DIR: the history's folder instead of the state folder's. A headless run
  // keeps a history only in such a folder.
  std::optional<std::string> folder;
};

// The assistant panel beside the picture: --assist, --no-assist, or where there is room.
enum class AssistRequest { kWhereThereIsRoom, kOn, kOff };

struct CommandLine {
  PresenterRequest presenter = PresenterRequest::kChoose;
  std::vector<headless::ScriptStep> key_script;  // --keys or --keys-file, parsed
  std::string dump_prefix;                       // --dump
  bool square_pixels = false;                    // --square-pixels
  std::optional<std::string> puzzle_file;        // FILE: a host path, as given
  HistoryRequest history;
  AssistRequest assist = AssistRequest::kWhereThereIsRoom;
  std::string language;  // --language: the panel's language; empty: detected
};

// What parsing decided: start the program with `line`, or end at once with `status`
// after writing `message` (help and version to standard output, errors to standard error).
struct ParseOutcome {
  std::optional<CommandLine> line;
  int status = 0;
  std::string message;
  bool message_is_error = false;
};

// Adds the companion commands to the parser; a command that runs sets `status`.
using CommandRegistrar = std::function<void(CLI::App& app, int& status)>;

// Parses the arguments after the program's name. Usage errors end with status 2 and a
// one-line message in the usual form ("wordloom: unknown option --x; see --help"); a
// companion command that ran ends with the status it set.
ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments, const CommandRegistrar& add_commands);

// ---- Which presenter ----

enum class Presenter { kHeadless, kTerminal, kWindow, kNone };

struct Surroundings {
  bool terminal = false;  // standard input and output are a terminal
  bool display = false;   // DISPLAY or WAYLAND_DISPLAY names a display
  bool terminal_built = false;
  bool window_built = false;
};

struct PresenterPlan {
  Presenter first = Presenter::kNone;
  // Where to go when the window cannot be opened: the terminal, or nothing (an error).
  Presenter fallback = Presenter::kNone;
  std::string error;  // for kNone: why nothing can show the program
};

PresenterPlan ChoosePresenter(PresenterRequest request, const Surroundings& surroundings);

}  // namespace wordloom::cli
