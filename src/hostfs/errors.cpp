/*
 * Turns a failed host call into one of the program's error numbers, and that number into text. An
 * errno goes through one switch, with file creation adding a look at the free inodes, because one
 * errno covers two kinds of full disk. Names and sentences come from a single constant table
 * searched by number, and the line builders put them together. Only the path form goes back to the
 * file system, to explain an access error. Apart from that constant table nothing is shared, so
 * calls need no order among themselves.
 */
#include "hostfs/errors.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

namespace wordloom::hostfs {

namespace dos_error {

int FromErrno(int error_number, int fallback) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:  // a path whose links go round in circles leads nowhere
      return kPathNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return kFileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
    case EMLINK:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kPathFileAccessError;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
      return kPermissionDenied;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case ENODEV:
    case ENXIO:
      return kDeviceUnavailable;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return fallback;
  }
}

}  // namespace dos_error

// ENOSPC means either no blocks or no inodes left, and only the inode count tells them apart:
// ENOSPC with 0 free gives 67, with 12 free 61. The caller must save errno before asking for the
// count, since that call may change it.
int CreationError(int error_number, std::uint64_t free_inodes) {
  if (error_number == ENOSPC && free_inodes == 0) return dos_error::kTooManyFiles;
  return dos_error::FromErrno(error_number);
}

// A failed query also gives the largest value, so an unknown count never turns a full disk into
// 67.
std::uint64_t FreeInodes(int folder_fd) {
  struct statvfs info {};
  if (::fstatvfs(folder_fd, &info) != 0 || info.f_files == 0) return std::numeric_limits<std::uint64_t>::max();
  return info.f_favail;
}

std::uint64_t FreeInodes(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0 || info.f_files == 0) return std::numeric_limits<std::uint64_t>::max();
  return info.f_favail;
}

namespace {

struct Meaning {
  int number;
  std::string_view name;      // as the menu reports it
  std::string_view sentence;  // as the commands say it
};

// Numbers without a row, 0 among them, get the general wording of the lookups below.
constexpr Meaning kMeanings[] = {
    {dos_error::kIllegalFunctionCall, "ILLEGAL FUNCTION", "cannot be done"},
    {dos_error::kOutOfMemory, "FILE ERROR", "too large"},
    {dos_error::kFileNotFound, "FILE NOT FOUND", "no such file"},
    {dos_error::kFileAlreadyExists, "FILE EXISTS", "exists already"},
    {dos_error::kDiskFull, "DISK FULL", "the disk is full"},
    {dos_error::kInputPastEnd, "BAD FILE DATA", "not a puzzle file"},
    {dos_error::kBadFileName, "BAD FILE NAME", "not a name the menu can load"},
    {dos_error::kTooManyFiles, "TOO MANY FILES", "no room for another file (no free inode)"},
    {dos_error::kDeviceUnavailable, "NO SUCH DRIVE", "no such drive (only C: is there)"},
    {dos_error::kPermissionDenied, "PERMISSION DENIED", "the file is locked"},
    {dos_error::kRenameAcrossDisks, "CROSS-DISK RENAME", "on another disk"},
    {dos_error::kPathFileAccessError, "FILE ACCESS ERROR", "no access"},
    {dos_error::kPathNotFound, "PATH NOT FOUND", "no such folder"},
};

const Meaning* MeaningOf(int number) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.number == number) return &meaning;
  }
  return nullptr;
}

}  // namespace

std::string WhyNoAccess(const std::filesystem::path& path, std::string_view expected) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "no access";
  // For a link, the second call overwrites `info`, so the tests below describe what the link leads
  // to.
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return "a symbolic link that leads nowhere";
  const auto is_not = [&](std::string_view what) {
    return "is " + std::string(what) + ", not a " + std::string(expected);
  };
  if (S_ISDIR(info.st_mode)) return is_not("a folder");
  if (S_ISFIFO(info.st_mode)) return is_not("a named pipe");
  if (S_ISSOCK(info.st_mode)) return is_not("a socket");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return is_not("a device");
  // Tests the bits of owner, group and others together: mode 0200 stops here, 0444 at the next
  // test, and 0644 reaches the last line.
  if ((info.st_mode & 0444) == 0) return "cannot be read (no read permission)";
  if ((info.st_mode & 0222) == 0) return "is read-only";
  return "no access (read-only folder, or no permission)";
}

std::string ErrorName(int number) {
  const Meaning* meaning = MeaningOf(number);
  const std::string_view name = meaning ? meaning->name : std::string_view("FILE ERROR");
  return std::string(name) + " " + std::to_string(number);
}

// The view points at string literals, so it stays valid after the call.
std::string_view ErrorSentence(int number) {
  const Meaning* meaning = MeaningOf(number);
  return meaning ? meaning->sentence : std::string_view("file error");
}

std::string FileErrorLine(std::string_view shown_name, int number, std::string_view detail) {
  const std::string_view sentence = detail.empty() ? ErrorSentence(number) : detail;
  return std::string(shown_name) + ": " + std::string(sentence) + " (" + ErrorName(number) + ")";
}

std::string PathErrorLine(const std::filesystem::path& path, int number, std::string_view detail) {
  // A caller's own detail wins over the look at the path. The temporary string from WhyNoAccess
  // lives until the line is built.
  if (detail.empty() && number == dos_error::kPathFileAccessError)
    return FileErrorLine(std::string_view(path.native()), number, WhyNoAccess(path));
  return FileErrorLine(std::string_view(path.native()), number, detail);
}

}  // namespace wordloom::hostfs
