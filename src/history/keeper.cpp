#include "history/keeper.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "files/puzzle_file.h"
#include "history/entry_name.h"

namespace wordloom::history {

namespace {

// ==== The signal rescue ====
//
// SIGTERM, SIGHUP and SIGINT end the process wherever it is; the handler renames the
// autosave into an "end" entry (a rename is safe in a signal handler, writing a board is
// not), puts back the handler that was there before (the terminal presenter's, which
// gives the terminal back) and lets the signal take its course.

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

struct SignalRescue {
  std::atomic<int> folder_fd{-1};
  char autosave_name[64] = {};
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
};

SignalRescue rescue;

extern "C" void RescueAutosaveOnSignal(int signal_number) {
  const int saved_errno = errno;
  const int fd = rescue.folder_fd.exchange(-1);
  if (fd >= 0) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[kEntryNameCapacity];
    if (FormatEntryName(name, sizeof name, now, getpid(), NextNameNumber(), "end") != 0)
      renameat(fd, rescue.autosave_name, fd, name);
  }
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number && rescue.installed[i]) {
      sigaction(signal_number, &rescue.previous[i], nullptr);
      rescue.installed[i] = false;
    }
  }
  errno = saved_errno;
  // Blocked until this handler returns; then the previous action takes it.
  raise(signal_number);
}

void ArmRescue(const HistoryFolder& folder) {
  const std::string& name = folder.autosave_name();
  if (name.size() >= sizeof rescue.autosave_name) return;
  std::memcpy(rescue.autosave_name, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = RescueAutosaveOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (sigaction(kEndingSignals[i], nullptr, &rescue.previous[i]) != 0) continue;
    // A signal the process was started to ignore (nohup) stays ignored.
    if (rescue.previous[i].sa_handler == SIG_IGN) continue;
    rescue.installed[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
  rescue.folder_fd = folder.descriptor();
}

void DisarmRescue() {
  rescue.folder_fd = -1;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (!rescue.installed[i]) continue;
    struct sigaction current {};
    // Put back only what is still ours: a presenter may have changed it meanwhile.
    if (sigaction(kEndingSignals[i], nullptr, &current) == 0 && current.sa_handler == RescueAutosaveOnSignal)
      sigaction(kEndingSignals[i], &rescue.previous[i], nullptr);
    rescue.installed[i] = false;
  }
}

}  // namespace

// ==== The keeper ====

Keeper::Keeper() : folder_(HistoryFolder::Open(error_)) {
  if (!folder_) return;
  folder_->AdoptLeftoverAutosaves();
  newest_entry_ = folder_->NewestEntryBytes();
  ArmRescue(*folder_);
}

Keeper::~Keeper() {
  if (folder_) DisarmRescue();
}

void Keeper::Fail(const std::string& error) {
  if (error_.empty()) error_ = error;
}

void Keeper::BoardInUse(const board::Board& board) { board_ = &board; }

void Keeper::BeforeLoss(const board::Board& board, std::string_view reason) {
  if (!folder_) return;
  std::string error;
  if (!folder_->Record(board, reason, error)) Fail(error);
  newest_entry_ = folder_->NewestEntryBytes();
}

void Keeper::ProgramEnds(const board::Board& board) {
  if (!folder_ || !board_) return;
  board_ = nullptr;
  DisarmRescue();
  std::string error;
  // Without the entry the autosave stays, and a later run takes it in.
  if (folder_->Record(board, "end", error)) {
    folder_->RemoveAutosave();
  } else {
    Fail(error);
  }
}

void Keeper::IdleMoment() {
  if (!folder_ || !board_) return;
  std::string bytes = files::EncodePuzzle(*board_);
  if (bytes == autosaved_) return;
  // An empty board, or the newest entry once more, is no entry, and its autosave would
  // turn into one on a signal.
  if (IsEmptyBoard(*board_) || bytes == newest_entry_) {
    folder_->RemoveAutosave();
  } else {
    std::string error;
    if (!folder_->WriteAutosave(bytes, error)) Fail(error);
  }
  autosaved_ = std::move(bytes);
}

// ==== The host ====

void AutosavingHost::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  if (quiet_.SecondOverSamePicture(screen)) keeper_.IdleMoment();
  inner_.KeyboardIdle(screen, keys);
  if (!keys.empty()) quiet_.Reset();
}

void AutosavingHost::AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  keeper_.IdleMoment();
  inner_.AwaitKey(screen, keys);
  quiet_.Reset();
}

}  // namespace wordloom::history
