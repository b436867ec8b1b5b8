#include "history/history.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "files/puzzle_file.h"
#include "history/entry_name.h"
#include "hostfs/errors.h"
#include "state/state_folder.h"

namespace wordloom::history {

namespace {

// An entry is a puzzle file; anything far larger is not one of ours.
constexpr std::size_t kReadLimitBytes = files::kMaxPuzzleFileBytes;
constexpr const char* kFolderLock = ".lock";
constexpr const char* kSequenceFile = ".sequence";
constexpr std::string_view kTrailerStart = "\x1awordloom autosave ";
// "\x1awordloom autosave " 16 hex digits of the sequence, ' ', 16 of the checksum, "\r\n"
constexpr std::size_t kTrailerLength = kTrailerStart.size() + 16 + 1 + 16 + 2;

// The history's files: plain files of the folder's own, one name each, never read
// through a link, none larger than a puzzle file.
constexpr hostfs::ReadRules kFileRules{kReadLimitBytes, hostfs::dos_error::kInputPastEnd, hostfs::Links::kRefuse,
                                       true, true};
// The sequence: a number and a line end.
constexpr hostfs::ReadRules kSequenceRules{32, hostfs::dos_error::kInputPastEnd, hostfs::Links::kRefuse, true,
                                           true};

// "cannot write NAME: the disk is full (DISK FULL 61)"
std::string Failure(std::string_view what, std::string_view name, int number) {
  const std::string_view detail = number == hostfs::dos_error::kPathFileAccessError
                                      ? "no plain file of the history's own"
                                      : "";
  return std::string(what) + " " + hostfs::FileErrorLine(name, number, detail);
}

std::uint64_t Checksum(std::string_view bytes, std::uint64_t sequence) {
  std::uint64_t hash = 0xcbf29ce484222325u ^ sequence;  // FNV-1a, 64 bits
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

void PutHex(std::string& out, std::uint64_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

std::optional<std::uint64_t> HexValue(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A puzzle file that holds all 120 cells, as the program writes one.
bool WholePuzzle(std::string_view bytes) {
  files::PuzzlePairs pairs;
  return files::DecodePuzzle(bytes, pairs) == 0 && pairs.pairs.size() == static_cast<std::size_t>(kBoardCells);
}

struct FileRead {
  std::string bytes;
  std::int64_t seconds = 0;  // last written
};

// A file of the folder by the history's rules.
std::optional<FileRead> ReadAt(int fd, const std::string& name, std::string& error) {
  FileRead read;
  struct stat info {};
  if (const int number = hostfs::ReadFileAt(fd, name, kFileRules, read.bytes, &info)) {
    error = Failure("cannot read", name, number);
    return std::nullopt;
  }
  read.seconds = info.st_mtim.tv_sec;
  return read;
}

// The folder's lock, held while the object lives: exclusive for a change of the folder,
// shared for a reading. A folder without a lock file yet (an earlier build's) is read
// without one.
class FolderLock {
 public:
  FolderLock(int folder_fd, bool exclusive) {
    if (exclusive) {
      error_ = hostfs::OpenInPlaceAt(folder_fd, kFolderLock, false, 0600, fd_);
    } else {
      fd_ = hostfs::Descriptor(::openat(folder_fd, kFolderLock, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      if (!fd_.valid()) error_ = hostfs::dos_error::FromErrno(errno);
    }
    if (!fd_.valid()) return;
    while (::flock(fd_.get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        error_ = hostfs::dos_error::FromErrno(errno);
        fd_.Close();
        return;
      }
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_.valid(); }
  // Why it is not held.
  int error() const { return error_; }

 private:
  hostfs::Descriptor fd_;
  int error_ = hostfs::dos_error::kNone;
};

struct NamedEntry {
  std::string name;
  EntryName parsed;
};

struct AutosaveSet {
  bool lock = false;
  std::array<bool, 2> slots{};
};

struct FolderNames {
  std::vector<NamedEntry> entries;               // newest first
  std::map<std::string, AutosaveSet> autosaves;  // by ID
  std::vector<std::pair<std::string, pid_t>> old_autosaves;
  std::uint64_t highest_place = 0;  // of every numbered name, counted or not
};

// The folder's sequence: the last place handed out; nothing when the folder has none
// yet (or it cannot be read).
std::optional<std::uint64_t> ReadSequence(int fd) {
  std::string text;
  if (hostfs::ReadFileAt(fd, kSequenceFile, kSequenceRules, text) != hostfs::dos_error::kNone || text.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc{} || stop == begin || (stop != end && *stop != '\n')) return std::nullopt;
  return value;
}

FolderNames ListNames(int fd) {
  FolderNames names;
  // A descriptor of its own, with a position of its own: the autosave's thread may list
  // while the program does.
  const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
  if (!dir) {
    ::close(copy);
    return names;
  }
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (auto entry = ParseEntryName(name)) {
      if (entry->sequence) names.highest_place = std::max(names.highest_place, *entry->sequence);
      names.entries.push_back({std::string(name), std::move(*entry)});
    } else if (const auto autosave = ParseAutosaveName(name)) {
      AutosaveSet& set = names.autosaves[autosave->id];
      if (autosave->file == AutosaveFile::kLock) {
        set.lock = true;
      } else {
        set.slots[autosave->file == AutosaveFile::kFirst ? 0 : 1] = true;
      }
    } else if (const auto pid = ParseOldAutosaveName(name)) {
      names.old_autosaves.emplace_back(std::string(name), *pid);
    }
  }
  // Without a sequence yet every numbered name counts; with one, those beyond it are
  // strangers.
  if (const auto sequence = ReadSequence(fd)) {
    std::erase_if(names.entries,
                  [&](const NamedEntry& e) { return e.parsed.sequence && *e.parsed.sequence > *sequence; });
  }
  std::sort(names.entries.begin(), names.entries.end(), [](const NamedEntry& a, const NamedEntry& b) {
    if (a.parsed.sequence.has_value() != b.parsed.sequence.has_value()) return a.parsed.sequence.has_value();
    if (a.parsed.sequence && *a.parsed.sequence != *b.parsed.sequence)
      return *a.parsed.sequence > *b.parsed.sequence;
    return a.name > b.name;
  });
  return names;
}

// The next place, under the folder's exclusive lock: the sequence moved on by one and
// synced before the entry that takes it is written (an entry beyond the sequence would
// not count). A folder without a sequence starts after its highest numbered name.
std::optional<std::uint64_t> TakePlace(int fd, std::string& error) {
  std::uint64_t last = 0;
  if (const auto sequence = ReadSequence(fd)) {
    last = *sequence;
  } else {
    last = ListNames(fd).highest_place;
  }
  if (last >= kLastPlace) {
    error = "the board history has used up its entry numbers";
    return std::nullopt;
  }
  // Written in place, always 13 bytes: the signal rescue (keeper.cpp) takes a place the
  // same way, with nothing but system calls.
  hostfs::Descriptor file;
  if (const int number = hostfs::OpenInPlaceAt(fd, kSequenceFile, false, 0600, file)) {
    error = Failure("cannot write", kSequenceFile, number);
    return std::nullopt;
  }
  char text[16];
  const std::uint64_t next = last + 1;
  std::uint64_t value = next;
  for (int i = 11; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  text[12] = '\n';
  int failure = hostfs::WriteAllAt(file.get(), std::string_view(text, 13), 0);
  if (failure == 0 && ::fdatasync(file.get()) != 0) failure = errno;
  if (const int closing = file.Close(); failure == 0) failure = closing;
  if (failure != 0) {
    error = Failure("cannot write", kSequenceFile, hostfs::dos_error::FromErrno(failure));
    return std::nullopt;
  }
  return next;
}

// The newest whole autosave of `id`: its contents, which file holds it, and when.
struct WholeAutosave {
  AutosaveContents contents;
  int slot = 0;
  std::int64_t seconds = 0;
};

std::optional<WholeAutosave> NewestWholeAutosave(int fd, const std::string& id) {
  std::optional<WholeAutosave> newest;
  for (int slot = 0; slot < 2; ++slot) {
    std::string ignored;
    const auto read = ReadAt(fd, AutosaveFileName(id, slot == 0 ? AutosaveFile::kFirst : AutosaveFile::kSecond),
                             ignored);
    if (!read) continue;
    auto contents = DecodeAutosave(read->bytes);
    if (!contents) continue;
    if (!newest || contents->sequence > newest->contents.sequence)
      newest = WholeAutosave{std::move(*contents), slot, read->seconds};
  }
  return newest;
}

std::string SlotName(const std::string& id, int slot) {
  return AutosaveFileName(id, slot == 0 ? AutosaveFile::kFirst : AutosaveFile::kSecond);
}

}  // namespace

bool IsEmptyBoard(const board::Board& board) {
  for (int i = 1; i <= kBoardCells; ++i) {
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

std::optional<AutosaveContents> DecodeAutosave(std::string_view bytes) {
  const std::size_t end = bytes.find('\x1a');
  if (end == std::string_view::npos || bytes.size() - end < kTrailerLength) return std::nullopt;
  const std::string_view trailer = bytes.substr(end, kTrailerLength);
  if (!trailer.starts_with(kTrailerStart) || trailer[kTrailerStart.size() + 16] != ' ' ||
      !trailer.ends_with("\r\n"))
    return std::nullopt;
  const auto sequence = HexValue(trailer.substr(kTrailerStart.size(), 16));
  const auto check = HexValue(trailer.substr(kTrailerStart.size() + 17, 16));
  const std::string_view puzzle = bytes.substr(0, end);
  if (!sequence || !check || *check != Checksum(puzzle, *sequence) || !WholePuzzle(puzzle)) return std::nullopt;
  return AutosaveContents{*sequence, std::string(puzzle)};
}

std::string EncodeAutosave(std::string_view puzzle, std::uint64_t sequence) {
  std::string out(puzzle);
  out += kTrailerStart;
  PutHex(out, sequence);
  out += ' ';
  PutHex(out, Checksum(puzzle, sequence));
  out += "\r\n";
  return out;
}

// ==== The folder ====

std::optional<HistoryFolder> HistoryFolder::Open(const FolderChoice& choice, bool create, std::string& error,
                                                 bool* missing) {
  if (missing) *missing = false;
  std::filesystem::path path;
  if (choice) {
    path = *choice;
    if (create) {
      if (const int number = hostfs::MakeFolder(path, 0700)) {
        error = "cannot create " + hostfs::PathErrorLine(path, number);
        return std::nullopt;
      }
    }
  } else if (create) {
    const auto made = state::StateSubfolder("history", error);
    if (!made) return std::nullopt;
    path = *made;
  } else {
    const auto base = state::StateFolder();
    if (!base) {
      error = "neither XDG_STATE_HOME nor HOME names a folder";
      return std::nullopt;
    }
    path = *base / "history";
  }
  hostfs::Descriptor folder;
  if (const int number = hostfs::OpenFolder(path, hostfs::Links::kRefuse, folder)) {
    struct stat info {};
    const bool there = ::lstat(path.c_str(), &info) == 0;
    if (missing) *missing = !there && errno == ENOENT;
    error = "cannot open " + hostfs::PathErrorLine(path, number,
                                                   there && number == hostfs::dos_error::kPathNotFound
                                                       ? "is no folder of its own (a symbolic link, or a file)"
                                                       : "");
    return std::nullopt;
  }
  return HistoryFolder(std::move(folder));
}

std::vector<Entry> HistoryFolder::List() const {
  FolderLock lock(folder_.get(), false);
  const FolderNames names = ListNames(folder_.get());
  std::vector<Entry> autosaves;
  for (const auto& [id, set] : names.autosaves) {
    if (id == autosave_id_ || !set.lock) continue;
    if (const auto newest = NewestWholeAutosave(folder_.get(), id))
      autosaves.push_back({SlotName(id, newest->slot), "autosave", newest->seconds});
  }
  for (const auto& [name, pid] : names.old_autosaves) {
    std::string ignored;
    const auto read = ReadAt(folder_.get(), name, ignored);
    if (read && WholePuzzle(read->bytes)) autosaves.push_back({name, "autosave", read->seconds});
  }
  std::stable_sort(autosaves.begin(), autosaves.end(),
                   [](const Entry& a, const Entry& b) { return a.seconds > b.seconds; });
  std::vector<Entry> out = std::move(autosaves);
  for (const NamedEntry& entry : names.entries)
    out.push_back({entry.name, entry.parsed.reason, entry.parsed.seconds});
  return out;
}

bool HistoryFolder::Read(const std::string& file_name, std::string& bytes, std::string& error) const {
  // An autosave is read again from its newest whole file: its program may have moved on.
  if (const auto autosave = ParseAutosaveName(file_name); autosave && autosave->file != AutosaveFile::kLock) {
    const auto newest = NewestWholeAutosave(folder_.get(), autosave->id);
    if (!newest) {
      error = file_name + " is not a board";
      return false;
    }
    bytes = newest->contents.puzzle;
    return true;
  }
  auto read = ReadAt(folder_.get(), file_name, error);
  if (!read) return false;
  bytes = std::move(read->bytes);
  return true;
}

std::string HistoryFolder::NewestEntryBytes() const {
  const FolderNames names = ListNames(folder_.get());
  std::string ignored;
  if (names.entries.empty()) return "";
  auto read = ReadAt(folder_.get(), names.entries.front().name, ignored);
  if (!read) return "";
  // What a load reads: an entry taken from an autosave keeps its trailer past 0x1A.
  read->bytes.resize(std::min(read->bytes.size(), read->bytes.find('\x1a')));
  return std::move(read->bytes);
}

bool HistoryFolder::RecordLocked(std::string_view bytes, std::string_view reason, std::int64_t seconds,
                                 std::string& error) {
  const auto place = TakePlace(folder_.get(), error);
  if (!place) return false;
  char name[kEntryNameCapacity];
  std::string encoded = EncodeReason(reason);
  encoded.resize(std::min<std::size_t>(encoded.size(), 150));
  if (FormatEntryName(name, sizeof name, *place, seconds, encoded) == 0) {
    error = "cannot name an entry";
    return false;
  }
  // A hidden file beside it takes the entry's name once it is whole and on the disk.
  hostfs::ReplaceOptions options;
  options.mode = 0600;
  if (const int number = hostfs::ReplaceFileAt(folder_.get(), name, bytes, options)) {
    error = Failure("cannot write", name, number);
    return false;
  }
  Prune();
  return true;
}

bool HistoryFolder::Record(const board::Board& board, std::string_view reason, std::string& error) {
  if (IsEmptyBoard(board)) return true;
  const std::string bytes = files::EncodePuzzle(board);
  FolderLock lock(folder_.get(), true);
  if (!lock.held()) {
    error = Failure("cannot write", kFolderLock, lock.error());
    return false;
  }
  if (bytes == NewestEntryBytes()) return true;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return RecordLocked(bytes, reason, now.tv_sec, error);
}

void HistoryFolder::Prune() {
  const FolderNames names = ListNames(folder_.get());
  for (std::size_t i = kKeptEntries; i < names.entries.size(); ++i)
    ::unlinkat(folder_.get(), names.entries[i].name.c_str(), 0);
}

// ---- This program's autosave ----

bool HistoryFolder::StartAutosave(std::string& error) {
  FolderLock lock(folder_.get(), true);  // no other program takes in the lock file before it is locked
  if (!lock.held()) {
    error = Failure("cannot write", kFolderLock, lock.error());
    return false;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string id = NewAutosaveId();
    const std::string name = AutosaveFileName(id, AutosaveFile::kLock);
    hostfs::Descriptor fd;
    const int number = hostfs::OpenInPlaceAt(folder_.get(), name, true, 0600, fd);
    if (number == hostfs::dos_error::kFileAlreadyExists) continue;
    if (number != hostfs::dos_error::kNone) {
      error = Failure("cannot write", name, number);
      return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      error = Failure("cannot lock", name, hostfs::dos_error::FromErrno(errno));
      fd.Close();
      ::unlinkat(folder_.get(), name.c_str(), 0);
      return false;
    }
    lock_ = std::move(fd);
    autosave_id_ = std::move(id);
    return true;
  }
  error = "cannot name an autosave";
  return false;
}

bool HistoryFolder::WriteAutosave(std::string_view puzzle, std::string& error) {
  if (!lock_.valid()) {
    error = "no autosave of this program";
    return false;
  }
  const int slot = whole_ == 0 ? 1 : 0;
  hostfs::Descriptor& file = slots_[static_cast<std::size_t>(slot)];
  const std::string name = SlotName(autosave_id_, slot);
  if (!file.valid()) {
    if (const int number = hostfs::OpenInPlaceAt(folder_.get(), name, true, 0600, file)) {
      error = Failure("cannot write", name, number);
      return false;
    }
  }
  const std::string bytes = EncodeAutosave(puzzle, autosave_sequence_ + 1);
  // Bytes left beyond a shorter autosave are past its trailer, which ends what is read.
  if (const int failure = hostfs::WriteAllAt(file.get(), bytes, 0); failure != 0) {
    error = Failure("cannot write", name, hostfs::dos_error::FromErrno(failure));
    if (whole_ == slot) whole_ = -1;
    return false;
  }
  ++autosave_sequence_;
  whole_ = slot;
  return true;
}

void HistoryFolder::RemoveAutosave() {
  for (int slot = 0; slot < 2; ++slot) {
    hostfs::Descriptor& file = slots_[static_cast<std::size_t>(slot)];
    if (!file.valid()) continue;
    file.Close();
    ::unlinkat(folder_.get(), SlotName(autosave_id_, slot).c_str(), 0);
  }
  whole_ = -1;
}

void HistoryFolder::EndAutosave() {
  RemoveAutosave();
  if (!lock_.valid()) return;
  ::unlinkat(folder_.get(), AutosaveFileName(autosave_id_, AutosaveFile::kLock).c_str(), 0);
  lock_.Close();
}

void HistoryFolder::AdoptLeftoverAutosaves() {
  FolderLock lock(folder_.get(), true);
  if (!lock.held()) return;
  const FolderNames names = ListNames(folder_.get());
  std::string newest = NewestEntryBytes();
  // Keeps `puzzle` as an "end" entry unless it is no board or the newest once more;
  // false when it could not be written (the autosave then stays for a later run).
  const auto keep = [&](const std::string& puzzle, std::int64_t seconds) {
    if (IsEmptyBoard(files::BoardOfFile(puzzle)) || puzzle == newest) return true;
    std::string ignored;
    if (!RecordLocked(puzzle, "end", seconds, ignored)) return false;
    newest = puzzle;
    return true;
  };
  for (const auto& [id, set] : names.autosaves) {
    if (id == autosave_id_ || !set.lock) continue;  // files without their lock are left alone
    const std::string lock_name = AutosaveFileName(id, AutosaveFile::kLock);
    const int fd = ::openat(folder_.get(), lock_name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // A program still holds it: its autosave is its own.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    const auto whole = NewestWholeAutosave(folder_.get(), id);
    if (!whole || keep(whole->contents.puzzle, whole->seconds)) {
      for (int slot = 0; slot < 2; ++slot) {
        if (set.slots[static_cast<std::size_t>(slot)]) ::unlinkat(folder_.get(), SlotName(id, slot).c_str(), 0);
      }
      ::unlinkat(folder_.get(), lock_name.c_str(), 0);
    }
    ::close(fd);
  }
  // An earlier build's autosave has no lock: its process is gone when no process has its
  // pid. One that does not hold a whole board is left as it is, never an entry.
  for (const auto& [name, pid] : names.old_autosaves) {
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::string ignored;
    const auto read = ReadAt(folder_.get(), name, ignored);
    if (!read || !WholePuzzle(read->bytes)) continue;
    if (keep(read->bytes, read->seconds)) ::unlinkat(folder_.get(), name.c_str(), 0);
  }
}

}  // namespace wordloom::history
