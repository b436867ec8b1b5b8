#include "history/keeper.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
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
// newest whole autosave file into an "end" entry (a rename is safe in a signal handler,
// writing a board is not), removes the rest of the autosave, puts back the handler that
// was there before (the terminal presenter's, which gives the terminal back) and lets
// the signal take its course. The entry's place is taken from the folder's sequence
// under the folder's lock; when the lock is busy (this program or another is changing
// the folder at that moment) the autosave is left for the next run to take in.

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

struct SignalRescue {
  std::atomic<int> folder_fd{-1};
  std::atomic<int> whole{-1};  // which autosave file is whole: 0, 1, or none
  char slot_names[2][80] = {};
  char lock_name[80] = {};
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
};

SignalRescue rescue;

// Takes the next place of the folder's sequence (its lock is held); 0 when it cannot.
std::uint64_t TakePlaceInHandler(int fd) {
  const int file = openat(fd, ".sequence", O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return 0;
  char text[32];
  const ssize_t got = pread(file, text, sizeof text, 0);
  std::uint64_t value = 0;
  ssize_t i = 0;
  for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (i == 0 || i > 12 || value >= kLastPlace) {
    close(file);
    return 0;
  }
  std::uint64_t next = value + 1, digits = next;
  for (int k = 11; k >= 0; --k, digits /= 10) text[k] = static_cast<char>('0' + digits % 10);
  text[12] = '\n';
  const bool written = pwrite(file, text, 13, 0) == 13 && fdatasync(file) == 0;
  close(file);
  return written ? next : 0;
}

extern "C" void RescueAutosaveOnSignal(int signal_number) {
  const int saved_errno = errno;
  const int fd = rescue.folder_fd.exchange(-1);
  if (fd >= 0) {
    const int lock = openat(fd, ".lock", O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0) {
      const int whole = rescue.whole.load();
      bool taken = whole < 0;  // no autosave: nothing to keep
      if (whole >= 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char name[kEntryNameCapacity];
        const std::uint64_t place = TakePlaceInHandler(fd);
        taken = place != 0 && FormatEntryName(name, sizeof name, place, now.tv_sec, "end") != 0 &&
                renameat(fd, rescue.slot_names[whole], fd, name) == 0;
      }
      if (taken) {
        unlinkat(fd, rescue.slot_names[whole == 0 ? 1 : 0], 0);
        if (whole < 0) unlinkat(fd, rescue.slot_names[0], 0);
        unlinkat(fd, rescue.lock_name, 0);
      }
    }
    if (lock >= 0) close(lock);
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

bool CopyName(char* out, std::size_t capacity, const std::string& name) {
  if (name.size() >= capacity) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

// One rescue a process: a second keeper at once (tests make them) goes without.
bool ArmRescue(const HistoryFolder& folder) {
  if (rescue.folder_fd >= 0) return false;
  const std::string& id = folder.autosave_id();
  if (!CopyName(rescue.slot_names[0], sizeof rescue.slot_names[0], AutosaveFileName(id, AutosaveFile::kFirst)) ||
      !CopyName(rescue.slot_names[1], sizeof rescue.slot_names[1], AutosaveFileName(id, AutosaveFile::kSecond)) ||
      !CopyName(rescue.lock_name, sizeof rescue.lock_name, AutosaveFileName(id, AutosaveFile::kLock)))
    return false;
  rescue.whole = folder.whole_autosave();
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
  return true;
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

Keeper::Keeper(KeeperOptions options)
    : quiet_(options.quiet),
      writer_thread_(options.writer_thread),
      folder_(HistoryFolder::Open(options.folder, true, error_)) {
  if (!folder_) return;
  folder_->AdoptLeftoverAutosaves();
  std::string error;
  autosaving_ = folder_->StartAutosave(error);
  if (!autosaving_) Fail(error);
  newest_entry_ = folder_->NewestEntryBytes();
  if (autosaving_) rescue_armed_ = ArmRescue(*folder_);
}

Keeper::~Keeper() {
  StopWriter();
  if (rescue_armed_) DisarmRescue();
  if (!folder_ || !autosaving_) return;
  // A board left in the autosave stays for a later run; otherwise nothing of this run does.
  if (folder_->whole_autosave() < 0) folder_->EndAutosave();
}

void Keeper::Fail(const std::string& error) {
  std::lock_guard lock(mutex_);
  if (error_.empty()) error_ = error;
}

std::string Keeper::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void Keeper::BoardInUse(const board::Board& board) {
  board_ = &board;
  seen_changes_.reset();
  if (writer_thread_ && autosaving_ && !writer_.joinable()) StartWriter();
}

void Keeper::BeforeLoss(const board::Board& board, std::string_view reason) {
  if (!folder_) return;
  std::string error;
  if (!folder_->Record(board, reason, error)) Fail(error);
  std::string newest = folder_->NewestEntryBytes();
  std::lock_guard lock(mutex_);
  newest_entry_ = std::move(newest);
}

void Keeper::ProgramEnds(const board::Board& board) {
  if (!folder_ || !board_) return;
  board_ = nullptr;
  StopWriter();
  pending_.reset();
  if (rescue_armed_) DisarmRescue();
  rescue_armed_ = false;
  std::string error;
  if (folder_->Record(board, "end", error)) {
    if (autosaving_) folder_->EndAutosave();
    autosaving_ = false;
    return;
  }
  Fail(error);
  // Without the entry the autosave stays, brought up to date, and a later run takes it in.
  if (autosaving_) Autosave(board, newest_entry_);
}

void Keeper::IdleMoment() {
  if (!board_ || !(writer_thread_ ? writer_.joinable() : autosaving_)) return;
  const std::uint64_t changes = board_->cell_changes();
  if (seen_changes_ == changes) return;
  seen_changes_ = changes;
  if (!writer_thread_) {
    pending_ = *board_;
    pending_since_ = std::chrono::steady_clock::now();
    return;
  }
  bool waiting_already = false;
  {
    std::lock_guard lock(mutex_);
    // A thread that waits for an earlier board to rest finds this one when it wakes.
    waiting_already = pending_.has_value();
    pending_ = *board_;
    pending_since_ = std::chrono::steady_clock::now();
  }
  if (!waiting_already) wake_.notify_one();
}

std::optional<std::chrono::steady_clock::time_point> Keeper::AutosaveDue() const {
  if (writer_thread_ || !pending_) return std::nullopt;
  return pending_since_ + quiet_;
}

void Keeper::WriteDueAutosave(bool now) {
  if (writer_thread_ || !pending_) return;
  if (!now && std::chrono::steady_clock::now() < pending_since_ + quiet_) return;
  const board::Board board = std::move(*pending_);
  pending_.reset();
  Autosave(board, newest_entry_);
}

void Keeper::WaitForAutosave() {
  if (!writer_thread_) return WriteDueAutosave(true);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return (!pending_ && !writing_) || stop_; });
}

void Keeper::StartWriter() {
  // The ending signals go to the program's own thread, where the rescue and the
  // presenter's handlers belong.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int signal_number : kEndingSignals) sigaddset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  writer_ = std::thread([this] { WriterLoop(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void Keeper::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    pending_.reset();
  }
  wake_.notify_all();
  done_.notify_all();
  writer_.join();
}

void Keeper::WriterLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) return;
    // A newer board moves the moment on: the autosave waits for typing to pause.
    while (!stop_ && pending_ && std::chrono::steady_clock::now() < pending_since_ + quiet_)
      wake_.wait_until(lock, pending_since_ + quiet_);
    if (stop_) return;
    if (!pending_) continue;
    const board::Board board = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    const std::string newest = newest_entry_;
    lock.unlock();
    Autosave(board, newest);
    lock.lock();
    writing_ = false;
    done_.notify_all();
  }
}

void Keeper::Autosave(const board::Board& board, const std::string& newest_entry) {
  std::string bytes = files::EncodePuzzle(board);
  if (bytes == autosaved_) return;
  // An empty board, or the newest entry once more, is no entry, and its autosave would
  // turn into one on a signal.
  if (IsEmptyBoard(board) || bytes == newest_entry) {
    if (rescue_armed_) rescue.whole = -1;
    folder_->RemoveAutosave();
  } else {
    std::string error;
    // The rescue never takes the file being written over.
    if (rescue_armed_) rescue.whole = folder_->whole_autosave();
    if (!folder_->WriteAutosave(bytes, error)) Fail(error);
    if (rescue_armed_) rescue.whole = folder_->whole_autosave();
  }
  autosaved_ = std::move(bytes);
}

// ==== The host ====

void AutosavingHost::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  if (quiet_.SecondOverSamePicture(screen)) {
    keeper_.IdleMoment();
    RestThenAutosave(screen, keys);
  }
  if (keys.empty()) inner_.KeyboardIdle(screen, keys);
  if (!keys.empty()) quiet_.Reset();
}

void AutosavingHost::AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  keeper_.IdleMoment();
  RestThenAutosave(screen, keys);
  if (keys.empty()) inner_.AwaitKey(screen, keys);
  quiet_.Reset();
}

void AutosavingHost::RestThenAutosave(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  while (keys.empty()) {
    const auto due = keeper_.AutosaveDue();
    if (!due) return;
    if (std::chrono::steady_clock::now() < *due && !inner_.AwaitKeyUntil(screen, keys, *due)) {
      // A host that cannot wait with a limit: the board is written without its rest.
      keeper_.WriteDueAutosave(true);
      return;
    }
    if (!keys.empty()) return;
    keeper_.WriteDueAutosave();
  }
}

}  // namespace wordloom::history
