// The one way the program touches host files: bounded reads that refuse what is no
// file, a write-all loop, atomic replacement (a new file beside the old one, flushed,
// renamed over it, the folder flushed), locks beside a file, and standard output whose
// failure is seen. Every failure comes back as the program's error number (errors.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "hostfs/errors.h"

namespace wordloom::hostfs {

// An open file descriptor, closed on every way out.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over, no longer to be closed here.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; the errno of a failed close (which may be a late write error), else 0.
  int Close();

 private:
  int fd_ = -1;
};

// Whether a symbolic link at the name is followed.
enum class Links {
  kFollow,  // the file it leads to is read, or replaced (the link stays)
  kRefuse,  // never followed: a read is refused (75); a replace puts the new file in the
            // link's place and writes nothing where it led
};

// ==== Reading ====

struct ReadRules {
  std::size_t max_bytes = 0;
  int too_large = dos_error::kOutOfMemory;  // the error for more than max_bytes
  Links links = Links::kFollow;
  // True for puzzle files and the like: folders, pipes and devices are refused (75) before
  // they are opened, so nothing waits on them. False for streams (a key script may be a
  // pipe): only folders are refused, and the size bound ends an endless one.
  bool files_only = true;
  // A file with more than one name (a hard link planted beside it) is refused (75).
  bool single_name = false;
};

// Reads the whole file at `path`. Fails with 53 (no such file), 76 (no such folder), 75
// (no access, no read permission bit whoever runs, or no file by the rules), rules.too_large
// when longer than rules.max_bytes (for a file, found before anything is read), and what
// the host's errno gives. `bytes` changes only on success.
int ReadFile(const std::filesystem::path& path, const ReadRules& rules, std::string& bytes);
// The same for `name` in the open folder `folder_fd`; `status`, when given, gets the
// file's status as it was read (its times, say).
int ReadFileAt(int folder_fd, const std::string& name, const ReadRules& rules, std::string& bytes,
               struct stat* status = nullptr);

// Reads `path` as ReadFile does, handing it to `piece` in pieces of at most
// `piece_bytes`, in order, without holding it all; `piece` returns false to stop there.
int ReadInPieces(const std::filesystem::path& path, const ReadRules& rules, std::size_t piece_bytes,
                 const std::function<bool(std::string_view)>& piece);

// Reads the open descriptor `fd` (standard input, say) to its end, at most `max_bytes`:
// `too_large` when it holds more. Never grows without end.
int ReadStream(int fd, std::size_t max_bytes, int too_large, std::string& bytes);

// ==== Writing ====

// Writes `bytes` to the stream `fd` (standard output, a pipe) in full; 0, or the errno of
// the write that failed.
int WriteAll(int fd, std::string_view bytes);
// Writes `bytes` at `offset` of the open file `fd` (pwrite, the file position left alone)
// in full, as a file kept open and written in place is; 0, or the errno of the write
// that failed. The process's write fault (below) applies here as to a replacement.
int WriteAllAt(int fd, std::string_view bytes, off_t offset);

// A disk standing in for a full one, for tests: once `after_bytes` bytes are written,
// the next write fails with `error_number`.
struct WriteFault {
  std::size_t after_bytes = 0;
  int error_number = ENOSPC;
};
// The fault of the process's disk, for tests: from now on, the files this process writes
// through this module (a replacement's data unless the replacement gives a fault of its
// own, and every WriteAllAt), from every thread, share `after_bytes` bytes of room, as on
// a disk that fills up: the write that would pass the room is cut there and fails with
// `error_number`, and so does every later one. nullopt turns it off. Streams (WriteAll,
// standard output) are left alone.
void SetWriteFaultForTesting(std::optional<WriteFault> fault);

struct ReplaceOptions {
  // Only create: 58 when the name is taken, also when another program takes it while
  // the bytes are being written.
  bool keep_existing = false;
  Links links = Links::kFollow;
  // The new file's permission bits, exactly (the umask does not apply). Unset: a replaced
  // file's own bits (& 0777: setuid, setgid and sticky bits are dropped), a new file 0666
  // less the umask.
  std::optional<mode_t> mode;
  // Flush the data and the folder to the disk.
  bool sync = true;
  std::optional<WriteFault> fault;
  // Called when the new file is complete, just before it takes its name (tests stand in
  // for another program there).
  std::function<void()> before_placing;
};

// Creates or replaces the file at `path` with `bytes`: they go into a hidden file beside
// it, which takes the name only once every byte is written and flushed, so a failure
// (61 disk full, 67 no free inode, 75 read-only or no access, 76 no such folder, ...)
// leaves any old file as it was and nothing behind. An existing file without any write
// permission bit is read-only whoever runs the program (75), and so is anything that is
// not a plain file. A replaced file keeps its permission bits and, for the superuser,
// its owner.
int ReplaceFile(const std::filesystem::path& path, std::string_view bytes, const ReplaceOptions& options = {});
// The same for `name` in the open folder `folder_fd`; a link at the name is never
// followed there (as Links::kRefuse).
int ReplaceFileAt(int folder_fd, const std::string& name, std::string_view bytes, const ReplaceOptions& options);

// The checks ReplaceFile makes before writing anything: 0 when the file at `path` may be
// replaced, or created.
int CheckReplaceable(const std::filesystem::path& path, Links links = Links::kFollow);

// Renames `from` to `to` unless `to` exists (58), also when it appears meanwhile where
// the host can tell. 0, or the error number.
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Opens the file `name` in the open folder `folder_fd` to read and write it in place (a
// file the program keeps, written with WriteAllAt), never through a link at the name.
// With `only_new` it is created, and anything at the name already is 58; else an
// existing file is opened, or a new one created. Anything but a plain file with one name
// is refused (75), and so is a file without any write permission bit, whoever runs. A new file gets `mode` (less the umask); 67 when the disk has no free
// inode for it. 0 and `out`, or the error number.
int OpenInPlaceAt(int folder_fd, const std::string& name, bool only_new, mode_t mode, Descriptor& out);

// Makes the folder `path` with permission bits `mode` (less the umask): 0 when it is
// made, or when something is at the name already (opening it tells whether it is a
// folder); 76 when the folder it goes into is missing, 67 with no free inode.
int MakeFolder(const std::filesystem::path& path, mode_t mode);

// Opens the folder at `path` (a link at its last part not followed with kRefuse). 0 and
// `out`, or the error number.
int OpenFolder(const std::filesystem::path& path, Links links, Descriptor& out);

// Flushes a folder's entries to the disk; best effort.
void SyncFolder(int folder_fd);
void SyncFolder(const std::filesystem::path& folder);

// ==== Locks ====

// An exclusive lock held on a lock file of its own (never renamed, so the lock never moves
// off it), removed when the lock is let go. Other programs taking the same lock wait.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

  // Waits for the lock on `lock_path`, creating it without following a link. 0, or the
  // error number.
  int Acquire(const std::filesystem::path& lock_path);
  void Release();
  bool held() const { return fd_.valid(); }

 private:
  Descriptor fd_;
  std::filesystem::path path_;
};

// ==== Standard output ====

// Standard output written with the write-all loop, the first failure kept: the program
// installs it under std::cout, and at the end reports a failed write as an error.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  // Writes what is buffered. 0, or the errno of the first write that failed.
  int Finish();
  int error_number() const { return error_number_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void Put(std::string_view text);
  void Drain();

  int fd_;
  bool line_buffered_;
  std::string pending_;
  int error_number_ = 0;
};

}  // namespace wordloom::hostfs
