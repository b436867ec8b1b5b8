// The board history at the program's entry: `wordloom --history`, `wordloom --resume[=N]`,
// and a run of the program that keeps the history.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "app/run.h"
#include "history/history.h"
#include "history/keeper.h"
#include "platform/machine.h"

namespace wordloom::history {

// One line of --history for entry `number` (1 = newest) whose puzzle file is `bytes`:
// number, local date and time, reason, the first 30 characters of the coded text, and
// how many coded letters have guesses, separated by tabs.
std::string HistoryLine(int number, const Entry& entry, std::string_view bytes);

// `wordloom --history`: the entries, newest first, one a line. Returns the exit status.
// Reads the folder only (it is not made when missing: an empty listing).
int PrintHistory(std::ostream& out, std::ostream& err, const FolderChoice& folder = std::nullopt);

// `wordloom --resume=N`: puts entry N (1 = newest) into `options.start_board`; false, with
// `error`, when the history holds fewer entries or the entry cannot be read. Reads the
// folder only.
bool ResumeBoard(int number, app::RunOptions& options, std::string& error,
                 const FolderChoice& folder = std::nullopt);

// Runs the program on `host` as app::RunOnHost does, keeping the board history in
// `keeper`'s folder; a history that could not be kept is said once on standard error
// after the screen is given back.
int RunWithHistory(view::Presenter& host, const std::filesystem::path& current_directory,
                   app::RunOptions options = {}, KeeperOptions keeper = {});

}  // namespace wordloom::history
