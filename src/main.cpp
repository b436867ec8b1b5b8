// wordloom: a keyboard-driven aid for solving cryptograms.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/run.h"
#include "cli/command_line.h"
#include "cli/launch.h"
#include "companions/companions.h"
#include "files/host_puzzle_file.h"
#include "history/history_run.h"
#include "hostfs/host_files.h"
#include "program_files/program_files.h"
#include "solver/language.h"
#include "solver/letter_statistics.h"

namespace {

// Standard output through the write-all loop while the program runs, so that a failed
// write (a full disk, a closed pipe) is seen and ends the run with status 2.
class StandardOutput {
 public:
  StandardOutput() : buffer_(STDOUT_FILENO), old_(std::cout.rdbuf(&buffer_)) {}
  ~StandardOutput() { std::cout.rdbuf(old_); }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // `status`, or 2 after one line on standard error when a write failed.
  int Finish(int status) {
    std::cout.flush();
    const int error_number = buffer_.Finish();
    if (error_number == 0) return status;
    namespace hostfs = wordloom::hostfs;
    std::cerr << "wordloom: cannot write "
              << hostfs::FileErrorLine("standard output", hostfs::dos_error::FromErrno(error_number)) << "\n";
    return 2;
  }

 private:
  wordloom::hostfs::OutputBuffer buffer_;
  std::streambuf* old_;
};

int Run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  StandardOutput output;
  const int status = Run(argc, argv);
  return output.Finish(status);
}

namespace {

int Run(int argc, char** argv) {
  using namespace wordloom;
  // Read only when the solver, the panel or a companion command asks for it.
  solver::SetEnglishTablePath(program_files::LanguageTable());
  solver::SetEnglishLettersPath(program_files::LanguageTable().parent_path() / solver::kEnglishLettersFile);
  const auto parsed = cli::ParseCommandLine({argv + 1, argv + argc}, [](CLI::App& app, int& status) {
    companions::AddSolverCommands(app, status);
    companions::AddPuzzleCommands(app, status);
  });
  if (!parsed.line) {
    (parsed.message_is_error ? std::cerr : std::cout) << parsed.message;
    return parsed.status;
  }
  const cli::CommandLine& line = *parsed.line;
  app::RunOptions options;

  // The parser has refused --resume together with FILE.
  history::FolderChoice history_folder;
  if (line.history.folder) history_folder = std::filesystem::path(*line.history.folder);
  if (line.history.list) return history::PrintHistory(std::cout, std::cerr, history_folder);
  if (line.history.resume) {
    std::string error;
    if (!history::ResumeBoard(*line.history.resume, options, error, history_folder)) {
      std::cerr << "wordloom: " << error << "\n";
      return 2;
    }
  }

  if (line.puzzle_file) {
    std::string error;
    if (!files::ReadHostPuzzleFile(*line.puzzle_file, options.start_board.emplace(), error)) {
      std::cerr << "wordloom: " << error << "\n";
      return 2;
    }
  }

  // ---- assistant panel: line.assist says whether the presenter shows it ----

  // The history is the user's: a scripted headless run keeps none, unless it is given a
  // folder of its own.
  const bool keep_history = line.presenter != cli::PresenterRequest::kHeadless || history_folder;
  return cli::RunOnPresenter(line, options, [&](view::Presenter& host, const app::RunOptions& run) {
    if (!keep_history) return app::RunOnHost(host, std::filesystem::current_path(), run);
    history::KeeperOptions keeper;
    keeper.folder = history_folder;
    return history::RunWithHistory(host, std::filesystem::current_path(), run, keeper);
  });
}

}  // namespace
