/*
 * Reads and replaces files on the host and reports results as DOS error numbers, 0 for success.
 * Both operations hold their files in a Descriptor, so early returns close what was opened.
 * Replacing keeps a fixed order: settle the real target, write a temporary file in its folder,
 * sync, close, then rename. Until the rename the old content is untouched, and a failed step after
 * creation removes the temporary file.
 */
#include "files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/dos_errors.h"

namespace wordloom::files {

namespace dos_error = platform::dos_error;

namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  // 0, or the errno of a failed close (which may be a late write error).
  int Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Forgotten whatever the result, so the destructor cannot close the same number again once it
    // may belong to another file.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int ErrorFromErrno(int error_number) { return dos_error::FromErrno(error_number, dos_error::kPathFileAccessError); }

}  // namespace

int ReadHostFile(const std::filesystem::path& path, std::size_t max_bytes, std::string& bytes) {
  // Without waiting: a named pipe or a device would otherwise hold the command up.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return ErrorFromErrno(errno);
  struct stat info {};
  // Asked of the open descriptor, not the path, so the checks hold for the very file that is read.
  if (::fstat(fd.get(), &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return dos_error::kPathFileAccessError;
  if (static_cast<std::size_t>(info.st_size) > max_bytes) return dos_error::kInputPastEnd;
  // Earlier refusals leave the caller's bytes alone; a failure from here on can leave part of the
  // file in them.
  bytes.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The file may have grown since it was measured.
    if (bytes.size() > max_bytes) return dos_error::kInputPastEnd;
  }
  return dos_error::kNone;
}

int ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path target = path;
  struct stat old_info {};
  bool replacing = false;
  struct stat link_info {};
  if (::lstat(target.c_str(), &link_info) == 0) {
    if (S_ISLNK(link_info.st_mode) && ::stat(target.c_str(), &old_info) == 0) {
      // Renaming onto a link would replace the link itself, so the target becomes the file behind
      // it. realpath allocates the string, which is why free releases it.
      std::unique_ptr<char, void (*)(void*)> real(::realpath(target.c_str(), nullptr), ::free);
      if (!real) return ErrorFromErrno(errno);
      target = real.get();
      replacing = true;
    } else if (!S_ISLNK(link_info.st_mode)) {
      old_info = link_info;
      replacing = true;
    }
    if (replacing && !S_ISREG(old_info.st_mode)) return dos_error::kPathFileAccessError;
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced too.
    if (replacing && ::access(target.c_str(), W_OK) != 0) return ErrorFromErrno(errno);
  } else if (errno != ENOENT) {
    return ErrorFromErrno(errno);
  }

  // The temporary file shares the target's folder because rename cannot cross file systems.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::filesystem::path temporary;
  int created = -1;
  for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
    temporary = folder / ("." + target.filename().string() + ".new-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt));
    // O_EXCL refuses a name that is already there, and the next attempt number is tried. For A.CRP
    // in process 42 the first name is .A.CRP.new-42-0.
    created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && errno != EEXIST) return ErrorFromErrno(errno);
  }
  if (created < 0) return dos_error::kTooManyFiles;
  Descriptor fd(created);
  // Takes the error as a value, since the close and the unlink may overwrite errno.
  const auto fail = [&](int error_number) {
    fd.Close();
    ::unlink(temporary.c_str());
    return ErrorFromErrno(error_number);
  };
  if (replacing) {
    if (::fchmod(fd.get(), old_info.st_mode & 07777) != 0) return fail(errno);
    if (::geteuid() == 0) (void)::fchown(fd.get(), old_info.st_uid, old_info.st_gid);
  }
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
    written += static_cast<std::size_t>(put);
  }
  // Synced before the rename, so that a crash does not leave the final name on data that never
  // reached the disk.
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (const int error_number = fd.Close()) return fail(error_number);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());  // best effort: the data is safe already
  return dos_error::kNone;
}

std::string FileErrorText(int number) {
  // Numbers without a case keep this general name, and the number still tells them apart.
  std::string_view name = "FILE ERROR";
  switch (number) {
    case dos_error::kIllegalFunctionCall: name = "ILLEGAL FUNCTION"; break;
    case dos_error::kFileNotFound: name = "FILE NOT FOUND"; break;
    case dos_error::kFileAlreadyExists: name = "FILE EXISTS"; break;
    case dos_error::kDiskFull: name = "DISK FULL"; break;
    case dos_error::kInputPastEnd: name = "BAD FILE DATA"; break;
    case dos_error::kBadFileName: name = "BAD FILE NAME"; break;
    case dos_error::kTooManyFiles: name = "TOO MANY FILES"; break;
    case dos_error::kDeviceUnavailable: name = "NO SUCH DRIVE"; break;
    case dos_error::kPermissionDenied: name = "PERMISSION DENIED"; break;
    case dos_error::kRenameAcrossDisks: name = "CROSS-DISK RENAME"; break;
    case dos_error::kPathFileAccessError: name = "FILE ACCESS ERROR"; break;
    case dos_error::kPathNotFound: name = "PATH NOT FOUND"; break;
    default: break;
  }
  return std::string(name) + " " + std::to_string(number);
}

}  // namespace wordloom::files
