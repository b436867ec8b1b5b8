#include "history/history_run.h"

#include <time.h>

#include <iostream>
#include <set>

#include "files/puzzle_file.h"
#include "history/keeper.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"

namespace wordloom::history {

namespace {

constexpr std::size_t kShownCodedCharacters = 30;

std::string LocalTime(std::int64_t seconds) {
  const auto when = static_cast<time_t>(seconds);
  tm local{};
  char text[32] = "";
  if (localtime_r(&when, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The coded text as the board shows it, trailing blanks left off, cut to its first
// characters, in UTF-8.
std::string CodedTextStart(const board::Board& board) {
  std::string coded;
  for (int i = 1; i <= kBoardCells; ++i) coded += board::CellPicture(board.Cipher(i));
  coded.erase(coded.find_last_not_of(' ') + 1);
  coded.resize(std::min(coded.size(), kShownCodedCharacters));
  std::string out;
  for (const char c : coded) platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

// Coded letters (a to z folded to capitals) with a guess in at least one of their cells.
std::size_t CountGuessedLetters(const board::Board& board) {
  std::set<std::string> guessed;
  for (int i = 1; i <= kBoardCells; ++i) {
    const std::string& cipher = board.Cipher(i);
    const std::string& answer = board.Answer(i);
    if (cipher.empty() || cipher == " " || answer.empty() || answer == " ") continue;
    guessed.insert(board::Capitals(cipher));
  }
  return guessed.size();
}

}  // namespace

std::string HistoryLine(int number, const Entry& entry, std::string_view bytes) {
  const board::Board board = files::BoardOfFile(bytes);
  // A name on disk that is no UTF-8 (an earlier build's) is shown through code page 437.
  const std::string reason = platform::HostSpelling(platform::DosSpelling(entry.reason));
  return std::to_string(number) + "\t" + LocalTime(entry.seconds) + "\t" + reason + "\t" + CodedTextStart(board) +
         "\t" + std::to_string(CountGuessedLetters(board));
}

int PrintHistory(std::ostream& out, std::ostream& err, const FolderChoice& choice) {
  std::string error;
  bool missing = false;
  const auto folder = HistoryFolder::Open(choice, false, error, &missing);
  if (!folder) {
    // A history that was never made holds no entries.
    if (missing) return 0;
    err << "wordloom: board history: " << error << "\n";
    return 1;
  }
  int number = 0;
  for (const Entry& entry : folder->List()) {
    std::string bytes;
    if (!folder->Read(entry.file_name, bytes, error)) continue;  // gone meanwhile
    out << HistoryLine(++number, entry, bytes) << "\n";
  }
  return 0;
}

bool ResumeBoard(int number, app::RunOptions& options, std::string& error, const FolderChoice& choice) {
  bool missing = false;
  const auto folder = HistoryFolder::Open(choice, false, error, &missing);
  std::vector<Entry> entries;
  if (folder) {
    entries = folder->List();
  } else if (!missing) {
    return false;
  }
  if (static_cast<std::size_t>(number) > entries.size()) {
    error = "--resume=" + std::to_string(number) + ": the board history holds " + std::to_string(entries.size()) +
            (entries.size() == 1 ? " board" : " boards");
    return false;
  }
  std::string bytes;
  if (!folder->Read(entries[static_cast<std::size_t>(number - 1)].file_name, bytes, error)) return false;
  files::PuzzlePairs pairs;
  // A board that breaks off keeps the pairs before the break, as BoardOfFile does.
  files::DecodePuzzle(bytes, pairs);
  options.start_board = std::move(pairs);
  return true;
}

int RunWithHistory(view::Presenter& host, const std::filesystem::path& current_directory, app::RunOptions options,
                   KeeperOptions keeper_options) {
  int status = 0;
  std::string error;
  {
    Keeper keeper(std::move(keeper_options));
    AutosavingHost autosaving_host(host, keeper);
    options.watcher = &keeper;
    status = app::RunOnHost(autosaving_host, current_directory, options);
    error = keeper.error();
  }
  if (!error.empty()) std::cerr << "wordloom: board history: " << error << "\n";
  return status;
}

}  // namespace wordloom::history
