#include "history/history.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "files/puzzle_file.h"
#include "history/entry_name.h"
#include "hostfs/host_files.h"
#include "state/state_folder.h"

namespace wordloom::history {

namespace {

// An entry is a puzzle file; anything far larger is not one of ours.
constexpr std::size_t kReadLimitBytes = files::kMaxPuzzleFileBytes;

std::atomic<std::uint64_t> name_numbers{0};

std::string Failure(std::string_view what, const std::string& name, int error_number) {
  return std::string(what) + " " + name + ": " + std::strerror(error_number);
}

std::string FileFailure(std::string_view what, const std::string& name, int number) {
  return std::string(what) + " " + hostfs::FileErrorLine(std::string_view(name), number);
}

struct Listed {
  std::string name;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

// The names of the folder's entries and of other programs' autosaves, each newest first.
void ListNames(int fd, std::vector<std::string>& entries, std::vector<Listed>& autosaves) {
  const int copy = ::dup(fd);
  if (copy < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
  if (!dir) {
    ::close(copy);
    return;
  }
  // The copy shares the position of the folder's descriptor, which an earlier listing
  // left at the end.
  ::rewinddir(dir.get());
  const pid_t own = ::getpid();
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (ParseEntryName(name)) {
      entries.emplace_back(name);
    } else if (const auto pid = ParseAutosaveName(name); pid && *pid != own) {
      struct stat info {};
      if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      autosaves.push_back({std::string(name), info.st_mtim.tv_sec, info.st_mtim.tv_nsec});
    }
  }
  std::sort(entries.begin(), entries.end(), std::greater<>());
  std::sort(autosaves.begin(), autosaves.end(), [](const Listed& a, const Listed& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanoseconds > b.nanoseconds;
  });
}

bool ReadAt(int fd, const std::string& name, std::string& bytes, std::string& error) {
  const hostfs::ReadRules rules{kReadLimitBytes, hostfs::dos_error::kInputPastEnd, hostfs::Links::kRefuse, true};
  if (const int number = hostfs::ReadFileAt(fd, name, rules, bytes)) {
    error = number == hostfs::dos_error::kInputPastEnd ? name + " is not a board" : FileFailure("cannot read", name, number);
    return false;
  }
  return true;
}

}  // namespace

std::uint64_t NextNameNumber() { return name_numbers.fetch_add(1); }

bool IsEmptyBoard(const board::Board& board) {
  for (int i = 1; i <= board::kCells; ++i) {
    for (const std::string* cell : {&board.Cipher(i), &board.Answer(i)}) {
      if (!cell->empty() && *cell != " ") return false;
    }
  }
  return true;
}

bool RecordEntry(const board::Board& board, std::string_view reason, std::string& error) {
  auto folder = HistoryFolder::Open(error);
  return folder && folder->Record(board, reason, error);
}

// ==== The folder ====

std::optional<HistoryFolder> HistoryFolder::Open(std::string& error) {
  const auto path = state::StateSubfolder("history", error);
  if (!path) return std::nullopt;
  const int fd = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = Failure("cannot open", path->string(), errno);
    return std::nullopt;
  }
  return HistoryFolder(fd);
}

HistoryFolder::HistoryFolder(int fd) : fd_(fd), autosave_name_(AutosaveName(::getpid())) {}

HistoryFolder::HistoryFolder(HistoryFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      autosave_name_(std::move(other.autosave_name_)),
      autosave_fd_(std::exchange(other.autosave_fd_, -1)),
      autosave_size_(other.autosave_size_) {}

HistoryFolder::~HistoryFolder() {
  if (autosave_fd_ >= 0) ::close(autosave_fd_);
  if (fd_ >= 0) ::close(fd_);
}

std::vector<Entry> HistoryFolder::List() const {
  std::vector<std::string> entries;
  std::vector<Listed> autosaves;
  ListNames(fd_, entries, autosaves);
  std::vector<Entry> out;
  for (const Listed& autosave : autosaves) out.push_back({autosave.name, "autosave", autosave.seconds});
  for (const std::string& name : entries) {
    const auto parsed = ParseEntryName(name);
    out.push_back({name, parsed->reason, parsed->seconds});
  }
  return out;
}

bool HistoryFolder::Read(const std::string& file_name, std::string& bytes, std::string& error) const {
  return ReadAt(fd_, file_name, bytes, error);
}

std::string HistoryFolder::NewestEntryBytes() const {
  std::vector<std::string> entries;
  std::vector<Listed> autosaves;
  ListNames(fd_, entries, autosaves);
  std::string bytes, ignored;
  if (!entries.empty()) ReadAt(fd_, entries.front(), bytes, ignored);
  return bytes;
}

bool HistoryFolder::WriteFile(const std::string& name, std::string_view bytes, bool sync,
                              std::string& error) {
  hostfs::ReplaceOptions options;
  options.links = hostfs::Links::kRefuse;
  options.mode = 0600;
  options.sync = sync;
  if (const int number = hostfs::ReplaceFileAt(fd_, name, bytes, options)) {
    error = FileFailure("cannot write", name, number);
    return false;
  }
  return true;
}

bool HistoryFolder::RecordBytes(std::string_view bytes, std::string_view reason, const timespec& when,
                                pid_t pid, std::string& error) {
  char name[kEntryNameCapacity];
  std::string encoded = EncodeReason(reason);
  encoded.resize(std::min<std::size_t>(encoded.size(), 150));
  if (FormatEntryName(name, sizeof name, when, pid, NextNameNumber(), encoded) == 0) {
    error = "cannot name an entry";
    return false;
  }
  if (!WriteFile(name, bytes, true, error)) return false;
  Prune();
  return true;
}

bool HistoryFolder::Record(const board::Board& board, std::string_view reason, std::string& error) {
  if (IsEmptyBoard(board)) return true;
  const std::string bytes = files::EncodePuzzle(board);
  if (bytes == NewestEntryBytes()) return true;
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return RecordBytes(bytes, reason, now, ::getpid(), error);
}

bool HistoryFolder::WriteAutosave(std::string_view bytes, std::string& error) {
  if (autosave_fd_ < 0) {
    autosave_fd_ = ::openat(fd_, autosave_name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (autosave_fd_ < 0) {
      error = Failure("cannot write", autosave_name_, errno);
      return false;
    }
  }
  int failure = hostfs::WriteAllAt(autosave_fd_, bytes, 0);
  // Most keys leave the length as it was (a blank cell becomes a letter): no truncation,
  // which would cost a change of the file's size on disk.
  if (failure == 0 && bytes.size() < autosave_size_ &&
      ::ftruncate(autosave_fd_, static_cast<off_t>(bytes.size())) != 0) {
    failure = errno;
  }
  if (failure != 0) {
    error = Failure("cannot write", autosave_name_, failure);
    return false;
  }
  autosave_size_ = bytes.size();
  return true;
}

void HistoryFolder::RemoveAutosave() {
  if (autosave_fd_ >= 0) ::close(std::exchange(autosave_fd_, -1));
  autosave_size_ = 0;
  ::unlinkat(fd_, autosave_name_.c_str(), 0);
}

void HistoryFolder::Prune() {
  std::vector<std::string> entries;
  std::vector<Listed> autosaves;
  ListNames(fd_, entries, autosaves);
  // Another program pruning at the same moment may have taken some already.
  for (std::size_t i = kKeptEntries; i < entries.size(); ++i) ::unlinkat(fd_, entries[i].c_str(), 0);
}

void HistoryFolder::AdoptLeftoverAutosaves() {
  std::vector<std::string> entries;
  std::vector<Listed> autosaves;
  ListNames(fd_, entries, autosaves);
  for (const Listed& autosave : autosaves) {
    const pid_t pid = *ParseAutosaveName(autosave.name);
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to know
    std::string bytes, ignored;
    if (!ReadAt(fd_, autosave.name, bytes, ignored)) continue;
    const bool keep = !IsEmptyBoard(files::BoardOfFile(bytes)) && bytes != NewestEntryBytes();
    char name[kEntryNameCapacity];
    const timespec when{static_cast<time_t>(autosave.seconds), static_cast<long>(autosave.nanoseconds)};
    if (!keep) {
      ::unlinkat(fd_, autosave.name.c_str(), 0);
    } else if (FormatEntryName(name, sizeof name, when, pid, 0, "end") != 0 &&
               ::renameat(fd_, autosave.name.c_str(), fd_, name) == 0) {
      Prune();
    }
  }
}

}  // namespace wordloom::history
