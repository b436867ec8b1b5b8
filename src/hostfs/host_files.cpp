#include "hostfs/host_files.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace wordloom::hostfs {

using namespace dos_error;

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.release();
  }
  return *this;
}

int Descriptor::Close() {
  const int fd = release();
  if (fd < 0) return 0;
  return ::close(fd) == 0 ? 0 : errno;
}

namespace {

// The process's disk as tests set it: its fault and the bytes written since.
struct ProcessDisk {
  std::mutex mutex;
  std::optional<WriteFault> fault;
  std::size_t written = 0;
};
ProcessDisk process_disk;

// The one write-all loop: all of `bytes` at `offset` (pwrite) or, for a negative offset,
// at the file's position.
int WriteAllFrom(int fd, std::string_view bytes, off_t offset) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const char* from = bytes.data() + written;
    const std::size_t left = bytes.size() - written;
    const ssize_t put = offset >= 0 ? ::pwrite(fd, from, left, offset + static_cast<off_t>(written))
                                    : ::write(fd, from, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// Writes a file's data, under `own` fault when given, else the process disk's.
int WriteFileData(int fd, std::string_view bytes, off_t offset, const std::optional<WriteFault>& own) {
  std::size_t room = bytes.size();
  int fault_error = 0;
  if (own) {
    if (own->after_bytes < bytes.size()) {
      room = own->after_bytes;
      fault_error = own->error_number;
    }
  } else {
    std::lock_guard lock(process_disk.mutex);
    if (process_disk.fault) {
      const std::size_t after = process_disk.fault->after_bytes;
      const std::size_t left = after - std::min(process_disk.written, after);
      if (left < bytes.size()) {
        room = left;
        fault_error = process_disk.fault->error_number;
      }
      process_disk.written += room;
    }
  }
  if (int error_number = WriteAllFrom(fd, bytes.substr(0, room), offset)) return error_number;
  return fault_error;
}

// The folder part of a path: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A missing name is 53 when its folder is there and 76 when the folder is not.
int MissingError(int error_number, const std::filesystem::path& folder) {
  if (error_number != ENOENT) return FromErrno(error_number);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

// The rules on what an entry is, checked on its status before it is opened and again on
// the open descriptor.
int CheckReadable(const struct stat& info, const ReadRules& rules) {
  if (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode)) return kPathFileAccessError;
  if (rules.files_only && !S_ISREG(info.st_mode)) return kPathFileAccessError;
  if (rules.single_name && S_ISREG(info.st_mode) && info.st_nlink != 1) return kPathFileAccessError;
  if (S_ISREG(info.st_mode)) {
    // Checked on the bits themselves, since open() would let the superuser through.
    if ((info.st_mode & 0444) == 0) return kPathFileAccessError;
    if (static_cast<std::uint64_t>(info.st_size) > rules.max_bytes) return rules.too_large;
  }
  return kNone;
}

// Opens `name` in `folder_fd` (AT_FDCWD: a path) to read it by the rules. `folder` is the
// folder's path, to tell a missing file from a missing folder.
int OpenToRead(int folder_fd, const char* name, const std::filesystem::path& folder, const ReadRules& rules,
               Descriptor& out, struct stat& info) {
  const bool follow = rules.links == Links::kFollow;
  if (::fstatat(folder_fd, name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return MissingError(errno, folder);
  if (int error = CheckReadable(info, rules)) return error;
  // Without waiting: a pipe put in the file's place meanwhile must not hold the program up.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  if (rules.files_only) flags |= O_NONBLOCK;
  if (!follow) flags |= O_NOFOLLOW;
  Descriptor fd(::openat(folder_fd, name, flags));
  if (!fd.valid()) {
    if (errno == ELOOP && !follow) return kPathFileAccessError;
    return MissingError(errno, folder);
  }
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno);
  if (int error = CheckReadable(info, rules)) return error;
  out = std::move(fd);
  return kNone;
}

// Waits until a descriptor left non-blocking (standard input may be) has data.
void AwaitInput(int fd) {
  pollfd wait{fd, POLLIN, 0};
  ::poll(&wait, 1, -1);
}

// Reads `fd` to its end into `bytes`, at most `max_bytes` (`too_large` beyond); `expected`
// is the size the file said it has.
int ReadToEnd(int fd, std::size_t expected, std::size_t max_bytes, int too_large, std::string& bytes) {
  std::string data;
  std::size_t length = 0;
  try {
    // One byte more than expected, so that the end is seen without growing.
    data.resize(std::min(expected, max_bytes) + 1);
    for (;;) {
      if (length == data.size()) {
        if (length > max_bytes) return too_large;
        data.resize(std::min(std::max<std::size_t>(data.size() * 2, 64 * 1024), max_bytes + 1));
      }
      const ssize_t got = ::read(fd, data.data() + length, data.size() - length);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
          AwaitInput(fd);
          continue;
        }
        return FromErrno(errno);
      }
      if (got == 0) break;
      length += static_cast<std::size_t>(got);
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  }
  if (length > max_bytes) return too_large;  // it grew while being read
  data.resize(length);
  bytes = std::move(data);
  return kNone;
}

std::atomic<unsigned> temporary_numbers{0};

// A hidden name beside `name`, unique to this process, and short enough beside any name.
std::string TemporaryName(const std::string& name) {
  return "." + name.substr(0, 64) + ".new-" + std::to_string(::getpid()) + "-" +
         std::to_string(temporary_numbers.fetch_add(1));
}

// Gives `temporary` the name `name` in `folder_fd` unless a file has taken the name (58).
int PlaceWithoutReplacing(int folder_fd, const std::string& temporary, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder_fd, temporary.c_str(), folder_fd, name.c_str(), RENAME_NOREPLACE) == 0) return kNone;
  int error_number = errno;
  if (error_number != EINVAL && error_number != ENOSYS) {
    return error_number == EEXIST ? kFileAlreadyExists : FromErrno(error_number);
  }
#endif
  // A hard link never replaces; the caller removes the temporary name after it.
  if (::linkat(folder_fd, temporary.c_str(), folder_fd, name.c_str(), 0) == 0) return kNone;
  if (errno == EEXIST) return kFileAlreadyExists;
  // File systems without hard links (the web build's): a look first, which another
  // program may beat.
  struct stat info {};
  if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return kFileAlreadyExists;
  if (::renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0) return FromErrno(errno);
  return kNone;
}

// What stands at `name` in `folder_fd`, checked before a replace: `replacing` and the old
// file's status when a file is replaced.
int CheckTarget(int folder_fd, const std::string& name, bool keep_existing, bool& replacing, struct stat& old) {
  replacing = false;
  if (name.empty() || name == "." || name == "..") return kBadFileName;
  if (::fstatat(folder_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? kNone : FromErrno(errno);
  }
  if (keep_existing) return kFileAlreadyExists;
  // A link here is replaced itself; what it leads to is never written.
  if (S_ISLNK(old.st_mode)) return kNone;
  // DOS's read-only attribute stands for a file without any write permission bit,
  // whoever runs the program.
  if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0) return kPathFileAccessError;
  if (::faccessat(folder_fd, name.c_str(), W_OK, AT_EACCESS) != 0) return FromErrno(errno);
  replacing = true;
  return kNone;
}

int ReplaceInFolder(int folder_fd, const std::string& name, std::string_view bytes, const ReplaceOptions& options) {
  bool replacing = false;
  struct stat old {};
  if (int error = CheckTarget(folder_fd, name, options.keep_existing, replacing, old)) return error;

  std::string temporary;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = TemporaryName(name);
    fd = Descriptor(::openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             options.mode.value_or(0666) & 0777));
    if (!fd.valid() && errno != EEXIST) {
      const int error_number = errno;  // before the look at the disk
      return CreationError(error_number, FreeInodes(folder_fd));
    }
  }
  if (!fd.valid()) return kTooManyFiles;
  const auto fail = [&](int number) {
    fd.Close();
    ::unlinkat(folder_fd, temporary.c_str(), 0);
    return number;
  };
  if (options.mode) {
    if (::fchmod(fd.get(), *options.mode & 0777) != 0) return fail(FromErrno(errno));
  } else if (replacing) {
    // The replaced file keeps its permissions and, where allowed, its owner.
    if (::fchmod(fd.get(), old.st_mode & 0777) != 0) return fail(FromErrno(errno));
  }
  if (replacing && ::geteuid() == 0) (void)::fchown(fd.get(), old.st_uid, old.st_gid);
  if (int error_number = WriteFileData(fd.get(), bytes, -1, options.fault)) return fail(FromErrno(error_number));
  if (options.sync && ::fsync(fd.get()) != 0) return fail(FromErrno(errno));
  if (int error_number = fd.Close()) return fail(FromErrno(error_number));
  if (options.before_placing) options.before_placing();
  if (options.keep_existing) {
    const int error = PlaceWithoutReplacing(folder_fd, temporary, name);
    ::unlinkat(folder_fd, temporary.c_str(), 0);
    if (error != kNone) return error;
  } else if (::renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0) {
    return fail(FromErrno(errno));
  }
  if (options.sync) SyncFolder(folder_fd);
  return kNone;
}

// The file that replacing `path` writes: through a link that leads to a file, that file.
int ReplacedPath(const std::filesystem::path& path, Links links, std::filesystem::path& target) {
  target = path;
  if (links == Links::kRefuse) return kNone;
  struct stat link_info {
  }, info{};
  if (::lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) return kNone;
  // A dangling link is simply replaced by the new file.
  if (::stat(path.c_str(), &info) != 0) return kNone;
  std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), ::free);
  if (!real) return FromErrno(errno);
  target = real.get();
  return kNone;
}

int OpenParentFolder(const std::filesystem::path& target, Descriptor& folder) {
  const int error = OpenFolder(FolderOf(target), Links::kFollow, folder);
  return error == kFileNotFound ? kPathNotFound : error;
}

}  // namespace

// ==== Reading ====

int ReadFile(const std::filesystem::path& path, const ReadRules& rules, std::string& bytes) {
  Descriptor fd;
  struct stat info {};
  if (int error = OpenToRead(AT_FDCWD, path.c_str(), FolderOf(path), rules, fd, info)) return error;
  return ReadToEnd(fd.get(), S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0, rules.max_bytes,
                   rules.too_large, bytes);
}

int ReadFileAt(int folder_fd, const std::string& name, const ReadRules& rules, std::string& bytes,
               struct stat* status) {
  Descriptor fd;
  struct stat info {};
  if (int error = OpenToRead(folder_fd, name.c_str(), "/", rules, fd, info)) return error;
  const int error = ReadToEnd(fd.get(), S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0,
                              rules.max_bytes, rules.too_large, bytes);
  if (error == kNone && status) *status = info;
  return error;
}

int ReadInPieces(const std::filesystem::path& path, const ReadRules& rules, std::size_t piece_bytes,
                 const std::function<bool(std::string_view)>& piece) {
  Descriptor fd;
  struct stat info {};
  if (int error = OpenToRead(AT_FDCWD, path.c_str(), FolderOf(path), rules, fd, info)) return error;
  std::vector<char> buffer(std::max<std::size_t>(piece_bytes, 1));
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (got == 0) return kNone;
    total += static_cast<std::size_t>(got);
    if (total > rules.max_bytes) return rules.too_large;  // it grew while being read
    if (!piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return kNone;
  }
}

int ReadStream(int fd, std::size_t max_bytes, int too_large, std::string& bytes) {
  return ReadToEnd(fd, 0, max_bytes, too_large, bytes);
}

// ==== Writing ====

int WriteAll(int fd, std::string_view bytes) { return WriteAllFrom(fd, bytes, -1); }

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  return WriteFileData(fd, bytes, offset, std::nullopt);
}

void SetWriteFaultForTesting(std::optional<WriteFault> fault) {
  std::lock_guard lock(process_disk.mutex);
  process_disk.fault = fault;
  process_disk.written = 0;
}

int ReplaceFile(const std::filesystem::path& path, std::string_view bytes, const ReplaceOptions& options) {
  std::filesystem::path target;
  if (int error = ReplacedPath(path, options.links, target)) return error;
  Descriptor folder;
  if (int error = OpenParentFolder(target, folder)) return error;
  return ReplaceInFolder(folder.get(), target.filename().string(), bytes, options);
}

int ReplaceFileAt(int folder_fd, const std::string& name, std::string_view bytes, const ReplaceOptions& options) {
  if (name.find('/') != std::string::npos) return kBadFileName;
  return ReplaceInFolder(folder_fd, name, bytes, options);
}

int CheckReplaceable(const std::filesystem::path& path, Links links) {
  std::filesystem::path target;
  if (int error = ReplacedPath(path, links, target)) return error;
  Descriptor folder;
  if (int error = OpenParentFolder(target, folder)) return error;
  bool replacing = false;
  struct stat old {};
  if (int error = CheckTarget(folder.get(), target.filename().string(), false, replacing, old)) return error;
  // The new file is made in the folder.
  if (::faccessat(folder.get(), ".", W_OK, AT_EACCESS) != 0) return FromErrno(errno);
  return kNone;
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kNone;
  const int error_number = errno;
  if (error_number != EINVAL && error_number != ENOSYS) {
    return error_number == EEXIST ? kFileAlreadyExists : FromErrno(error_number, kIllegalFunctionCall);
  }
#endif
  struct stat info {};
  if (::lstat(from.c_str(), &info) != 0) return FromErrno(errno, kIllegalFunctionCall);
  if (!S_ISDIR(info.st_mode)) {
    // A hard link never replaces; the old name goes once the new one is there.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return kNone;
    }
    if (errno == EEXIST) return kFileAlreadyExists;
  }
  // Folders, and file systems without hard links: a look first, which another program
  // may beat.
  if (::lstat(to.c_str(), &info) == 0) return kFileAlreadyExists;
  if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno, kIllegalFunctionCall);
  return kNone;
}

int OpenInPlaceAt(int folder_fd, const std::string& name, bool only_new, mode_t mode, Descriptor& out) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return kBadFileName;
  // Without waiting: a pipe at the name must not hold the program up.
  int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (only_new) flags |= O_EXCL;
  struct stat before {};
  const bool made_here = ::fstatat(folder_fd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  Descriptor fd(::openat(folder_fd, name.c_str(), flags, mode));
  if (!fd.valid()) {
    const int error_number = errno;  // before the look at the disk
    if (error_number == EEXIST) return kFileAlreadyExists;
    if (error_number == ELOOP || error_number == EISDIR || error_number == ENXIO) return kPathFileAccessError;
    return CreationError(error_number, FreeInodes(folder_fd));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno);
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return kPathFileAccessError;
  // A file that was there is read-only without a write bit, whoever runs the program, as
  // for a replacement (one just made is this program's, whatever the umask left it).
  if (!made_here && (info.st_mode & 0222) == 0) return kPathFileAccessError;
  // Written to as a file: a write that cannot go on at once waits.
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return FromErrno(errno);
  out = std::move(fd);
  return kNone;
}

int MakeFolder(const std::filesystem::path& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return kNone;
  const int error_number = errno;
  if (error_number == EEXIST) return kNone;
  if (error_number == ENOENT || error_number == ENOTDIR) return kPathNotFound;
  return CreationError(error_number, FreeInodes(FolderOf(path)));
}

int OpenFolder(const std::filesystem::path& path, Links links, Descriptor& out) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  Descriptor fd(::open(path.c_str(), flags));
  if (!fd.valid()) {
    if (errno == ENOTDIR || errno == ELOOP || errno == ENOENT) return kPathNotFound;
    return FromErrno(errno);
  }
  out = std::move(fd);
  return kNone;
}

void SyncFolder(int folder_fd) { ::fsync(folder_fd); }  // best effort: the data is safe already

void SyncFolder(const std::filesystem::path& folder) {
  Descriptor fd;
  if (OpenFolder(folder, Links::kFollow, fd) == kNone) SyncFolder(fd.get());
}

// ==== Locks ====

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
  }
  return *this;
}

int FileLock::Acquire(const std::filesystem::path& lock_path) {
  Release();
  Descriptor folder;
  if (int error = OpenParentFolder(lock_path, folder)) return error;
  const std::string name = lock_path.filename().string();
  if (name.empty()) return kBadFileName;
  // Another program that held the lock removes its file when done: a lock taken on a
  // file no longer at the name is no lock, and is taken again.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    Descriptor fd(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd.valid()) {
      const int error_number = errno;  // before the look at the disk
      if (error_number == ELOOP) return kPathFileAccessError;
      return CreationError(error_number, FreeInodes(folder.get()));
    }
    struct stat held {
    }, named{};
    if (::fstat(fd.get(), &held) != 0) return FromErrno(errno);
    if (!S_ISREG(held.st_mode)) return kPathFileAccessError;
    while (::flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return FromErrno(errno);
    }
    if (::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      fd_ = std::move(fd);
      path_ = lock_path;
      return kNone;
    }
  }
  return kPermissionDenied;
}

void FileLock::Release() {
  if (!fd_.valid()) return;
  // Removed while still held, so that no other program takes a lock on it afterwards.
  ::unlink(path_.c_str());
  fd_.Close();
  path_.clear();
}

// ==== Standard output ====

namespace {
constexpr std::size_t kOutputBufferBytes = 64 * 1024;
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd), line_buffered_(::isatty(fd) == 1) {}

OutputBuffer::~OutputBuffer() { Drain(); }

void OutputBuffer::Drain() {
  if (pending_.empty()) return;
  if (error_number_ == 0) error_number_ = WriteAll(fd_, pending_);
  pending_.clear();
}

void OutputBuffer::Put(std::string_view text) {
  pending_ += text;
  if (pending_.size() >= kOutputBufferBytes || (line_buffered_ && text.find('\n') != std::string_view::npos))
    Drain();
}

int OutputBuffer::Finish() {
  Drain();
  return error_number_;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char character = traits_type::to_char_type(c);
  Put(std::string_view(&character, 1));
  return c;
}

std::streamsize OutputBuffer::xsputn(const char* text, std::streamsize count) {
  if (count > 0) Put(std::string_view(text, static_cast<std::size_t>(count)));
  return count;
}

int OutputBuffer::sync() {
  Drain();
  return error_number_ == 0 ? 0 : -1;
}

}  // namespace wordloom::hostfs
