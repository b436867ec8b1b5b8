#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>

#include "platform/cp437.h"
#include "platform/dos_errors.h"

namespace wordloom::platform {

namespace {

// Renames `from` to `to` unless `to` exists (errno EEXIST then). Linux does it in one
// step; elsewhere (the web build's in-memory files, which no other process shares) the
// name is looked at first.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
  struct stat info {};
  if (::lstat(to, &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
#endif
}

bool IsForbidden(unsigned char c, bool allow_wildcards) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case '"': case '+': case ',': case ':': case ';': case '<': case '=':
    case '>': case '[': case ']': case '|':
      return true;
    case '*': case '?':
      return !allow_wildcards;
    default:
      return false;
  }
}

// Checks one part of a path: "." and ".." as they are, otherwise a name with at most
// one dot and no forbidden character.
int CheckPart(std::string_view part, bool allow_wildcards) {
  if (part == "." || part == "..") return dos_error::kNone;
  if (part.empty()) return dos_error::kBadFileName;
  int dots = 0;
  for (unsigned char c : part) {
    if (c == '.') ++dots;
    if (IsForbidden(c, allow_wildcards)) return dos_error::kBadFileName;
  }
  return dots > 1 ? dos_error::kBadFileName : dos_error::kNone;
}

bool IsDirectory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// An open file descriptor, closed on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Hands the descriptor over, no longer to be closed here.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; the errno of a failed close, else 0.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd < 0) return 0;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

using DirectoryHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

// Hidden files in the host's sense; DOS never shows or matches them, and the temporary
// files of ReplaceFile are named so.
bool IsHidden(std::string_view entry_name) {
  return !entry_name.empty() && entry_name.front() == '.';
}

// DOS's read-only attribute stands for a file without any write permission bit. Checked on
// the bits themselves, since open() and unlink() would let the superuser through.
bool IsReadOnly(mode_t mode) { return (mode & 0222) == 0; }
bool IsUnreadable(mode_t mode) { return (mode & 0444) == 0; }

// The entry's own status, through a symbolic link when the link leads somewhere.
bool StatusOf(const std::filesystem::path& path, struct stat& info) {
  return ::stat(path.c_str(), &info) == 0 || ::lstat(path.c_str(), &info) == 0;
}

// Code page 437's lower-case letters that have a capital there, each with its capital.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kAccentedCapitals = {{
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},  // ü Ü, é É, ä Ä, å Å
    {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},  // ç Ç, æ Æ, ö Ö, ñ Ñ
}};

char CapitalOf(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  for (const auto& [lower, upper] : kAccentedCapitals) {
    if (static_cast<unsigned char>(c) == lower) return static_cast<char>(upper);
  }
  return c;
}

// One part (name part or extension) against its pattern, position by position as DOS
// compares its blank-filled 8.3 names: a ? may also stand on the blank fill after the end.
bool MatchPart(std::string_view pattern, std::string_view text) {
  std::size_t at = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < text.size()) ++at;
      continue;
    }
    if (at >= text.size() || CapitalOf(text[at]) != CapitalOf(p)) return false;
    ++at;
  }
  return at == text.size();
}

// Name part and extension of a host entry name, split at its last dot.
std::pair<std::string_view, std::string_view> SplitAtLastDot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, std::string_view{}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The entries of `directory` (hidden ones left out) whose names match `pattern`, in the
// order the file system yields them. Returns the errno of a failed opendir, else 0.
int MatchingEntries(const std::filesystem::path& directory, std::string_view pattern,
                    std::vector<std::string>& out) {
  DirectoryHandle dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return errno;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name = entry->d_name;
    if (IsHidden(entry_name)) continue;
    if (MatchesDosPattern(pattern, entry_name)) out.emplace_back(entry_name);
  }
  return 0;
}

// The drive's current directory as DOS names it: "C:\" and the path in capitals.
std::string DosDirectoryText(const std::filesystem::path& directory) {
  std::string text = "C:\\";
  bool first = true;
  for (const auto& part : directory.lexically_normal().relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    if (!first) text += '\\';
    text += FoldToCapitals(DosSpelling(name));
    first = false;
  }
  return text;
}

// Free space for an ordinary user, in bytes, as 64 bits: a large disk must not wrap.
std::uint64_t FreeBytes(const std::filesystem::path& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

// A name for the new content beside `target`, hidden and unique to this process.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, int attempt) {
  static unsigned counter = 0;
  std::string name = "." + target.filename().string() + ".new-" + std::to_string(::getpid()) +
                     "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
  return target.parent_path() / name;
}

// Free inodes for an ordinary user; a file system that does not count them has plenty.
std::uint64_t FreeInodes(const std::filesystem::path& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0 || info.f_files == 0)
    return std::numeric_limits<std::uint64_t>::max();
  return info.f_favail;
}

// The content of a small regular file, without following a symbolic link at its name.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > limit)
    return std::nullopt;
  std::string data(limit + 1, '\0');
  std::size_t length = 0;
  while (length < data.size()) {
    const ssize_t got = ::read(fd.get(), data.data() + length, data.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  if (length > limit) return std::nullopt;
  data.resize(length);
  return data;
}

void SyncDirectory(const std::filesystem::path& directory) {
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: the data itself is safe already
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const std::size_t dot = pattern.find('.');
  const std::string_view pattern_name = pattern.substr(0, dot);
  const std::string_view pattern_extension =
      dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  const std::string dos_name = DosSpelling(name);
  const auto [name_part, extension] = SplitAtLastDot(dos_name);
  return MatchPart(pattern_name, name_part) && MatchPart(pattern_extension, extension);
}

std::string FoldToCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = CapitalOf(c);
  return out;
}

std::string HostSpelling(std::string_view dos_name) {
  std::string out;
  for (const char c : dos_name) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      out += c;  // ASCII as it is (names hold no control codes)
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

std::string DosSpelling(std::string_view host_name) {
  std::string out;
  std::size_t at = 0;
  while (at < host_name.size()) {
    char32_t ch = 0;
    if (!DecodeUtf8(host_name, at, ch)) return std::string(host_name);
    const auto code = ch < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(ch))
                                : UnicodeToCp437(ch);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

bool SameDosName(std::string_view host_name, std::string_view dos_name) {
  return FoldToCapitals(DosSpelling(host_name)) == FoldToCapitals(dos_name);
}

int CreationError(int error_number, std::uint64_t free_inodes) {
  if (error_number == ENOSPC && free_inodes == 0) return dos_error::kTooManyFiles;
  return dos_error::FromErrno(error_number, dos_error::kPathFileAccessError);
}

int ParseDosName(std::string_view text, bool allow_wildcards, DosName& out) {
  out = DosName{};
  if (text.size() >= 2 && text[1] == ':') {
    const char drive = text[0];
    if (IsForbidden(static_cast<unsigned char>(drive), false) || drive == '\\' || drive == '/')
      return dos_error::kBadFileName;
    if (drive != 'C' && drive != 'c') return dos_error::kDeviceUnavailable;
    text.remove_prefix(2);
  }
  if (!text.empty() && (text.front() == '\\' || text.front() == '/')) {
    out.from_root = true;
    text.remove_prefix(1);
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (int error = CheckPart(parts[i], false)) return error;
    out.directories.push_back(FoldToCapitals(parts[i]));
  }
  const std::string_view last = parts.back();
  if (last == "." || last == "..") return dos_error::kBadFileName;
  // ".CRP" alone has no name part: DOS cannot hold it, and here it would be a hidden file.
  if (!last.empty() && last.front() == '.') return dos_error::kBadFileName;
  if (int error = CheckPart(last, allow_wildcards)) return error;
  out.name = FoldToCapitals(last);
  return dos_error::kNone;
}

DosFiles::DosFiles(std::filesystem::path current_directory)
    : current_directory_(std::move(current_directory)) {}

std::optional<std::string> DosFiles::FindEntry(const std::filesystem::path& directory,
                                               std::string_view dos_name) const {
  const std::string wanted = HostSpelling(FoldToCapitals(dos_name));
  if (Exists(directory / wanted)) return wanted;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (SameDosName(entry_name, dos_name)) return std::string(entry_name);
  }
  return std::nullopt;
}

int DosFiles::ResolveDirectory(const DosName& name, std::filesystem::path& out) const {
  std::filesystem::path path = name.from_root ? std::filesystem::path("/") : current_directory_;
  for (const std::string& part : name.directories) {
    if (part == ".") continue;
    if (part == "..") {
      if (path.has_relative_path()) path = path.parent_path();
      continue;
    }
    auto entry = FindEntry(path, part);
    if (!entry || !IsDirectory(path / *entry)) return dos_error::kPathNotFound;
    path /= *entry;
  }
  if (!IsDirectory(path)) return dos_error::kPathNotFound;
  out = path;
  return dos_error::kNone;
}

int DosFiles::Rename(std::string_view old_name, std::string_view new_name) {
  DosName from, to;
  if (int error = ParseDosName(old_name, false, from)) return error;
  if (int error = ParseDosName(new_name, false, to)) return error;
  std::filesystem::path from_dir, to_dir;
  if (int error = ResolveDirectory(from, from_dir)) return error;
  const auto from_entry = FindEntry(from_dir, from.name);
  if (!from_entry) return dos_error::kFileNotFound;
  if (int error = ResolveDirectory(to, to_dir)) return error;
  if (FindEntry(to_dir, to.name)) return dos_error::kFileAlreadyExists;
  // RENAME_NOREPLACE keeps a file that appeared in the meantime from being replaced.
  if (RenameNoReplace((from_dir / *from_entry).c_str(), (to_dir / HostSpelling(to.name)).c_str()) != 0) {
    return dos_error::FromErrno(errno, dos_error::kIllegalFunctionCall);
  }
  return dos_error::kNone;
}

int DosFiles::ReadInPieces(std::string_view name, const std::function<bool(std::string_view)>& piece,
                           std::size_t max_bytes) const {
  using namespace dos_error;
  int fd_number = -1;
  std::size_t size = 0;
  if (int error = OpenToRead(name, max_bytes, fd_number, size)) return error;
  FileDescriptor fd(fd_number);
  std::vector<char> buffer(kPieceBytes);
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, kPathFileAccessError);
    }
    if (got == 0) return kNone;
    total += static_cast<std::size_t>(got);
    if (total > std::min(max_bytes, kReadLimitBytes)) return kOutOfMemory;  // it grew while being read
    if (!piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return kNone;
  }
}

int DosFiles::OpenToRead(std::string_view name, std::size_t max_bytes, int& fd_number,
                         std::size_t& size) const {
  using namespace dos_error;
  const std::size_t limit = std::min(max_bytes, kReadLimitBytes);
  DosName dos_name;
  if (int error = ParseDosName(name, false, dos_name)) return error;
  std::filesystem::path directory;
  if (int error = ResolveDirectory(dos_name, directory)) return error;
  const auto entry = FindEntry(directory, dos_name.name);
  if (!entry) return kFileNotFound;
  // O_NONBLOCK: a FIFO named like a puzzle file must not hang the program in open().
  FileDescriptor fd(::open((directory / *entry).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return FromErrno(errno, kPathFileAccessError);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno, kPathFileAccessError);
  // Directories, devices and pipes are no files to DOS.
  if (!S_ISREG(info.st_mode) || IsUnreadable(info.st_mode)) return kPathFileAccessError;
  if (static_cast<std::uint64_t>(info.st_size) > limit) return kOutOfMemory;
  size = static_cast<std::size_t>(info.st_size);
  fd_number = fd.release();
  return kNone;
}

int DosFiles::ReadWholeFile(std::string_view name, std::string& bytes, std::size_t max_bytes) const {
  using namespace dos_error;
  const std::size_t limit = std::min(max_bytes, kReadLimitBytes);
  int fd_number = -1;
  std::size_t size = 0;
  if (int error = OpenToRead(name, max_bytes, fd_number, size)) return error;
  FileDescriptor fd(fd_number);
  std::string data;
  std::size_t length = 0;
  try {
    // One byte more than the size, so that the end is seen without growing.
    data.resize(size + 1);
    for (;;) {
      if (length == data.size()) {
        if (length > limit) return kOutOfMemory;  // it grew while being read
        data.resize(std::min(data.size() * 2, limit + 1));
      }
      const ssize_t got = ::read(fd.get(), data.data() + length, data.size() - length);
      if (got < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno, kPathFileAccessError);
      }
      if (got == 0) break;
      length += static_cast<std::size_t>(got);
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  }
  data.resize(length);
  bytes = std::move(data);
  return kNone;
}

int DosFiles::WriteAll(int fd, std::string_view bytes) const {
  std::size_t written = 0;
  while (written < bytes.size()) {
    std::size_t chunk = bytes.size() - written;
    if (write_limit_bytes_) {
      if (written >= *write_limit_bytes_) return write_limit_errno_;
      chunk = std::min(chunk, *write_limit_bytes_ - written);
    }
    const ssize_t put = ::write(fd, bytes.data() + written, chunk);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

namespace {

// Gives the complete `temporary` file the name `target` unless a file has taken that name
// meanwhile (58). The caller removes `temporary` afterwards (after a link it is a second
// name). File systems without a no-replace rename get a hard link, which never replaces.
int PlaceWithoutReplacing(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  using namespace dos_error;
  if (RenameNoReplace(temporary.c_str(), target.c_str()) == 0) return kNone;
  int error_number = errno;
  if (error_number == EINVAL || error_number == ENOSYS) {
    if (::link(temporary.c_str(), target.c_str()) == 0) return kNone;
    error_number = errno;
  }
  return error_number == EEXIST ? kFileAlreadyExists : FromErrno(error_number, kPathFileAccessError);
}

}  // namespace

int DosFiles::ReplaceFile(std::string_view name, std::string_view bytes, Existing existing) {
  using namespace dos_error;
  DosName dos_name;
  if (int error = ParseDosName(name, false, dos_name)) return error;
  std::filesystem::path directory;
  if (int error = ResolveDirectory(dos_name, directory)) return error;

  std::filesystem::path target = directory / HostSpelling(dos_name.name);
  bool replacing = false;
  struct stat old_info {};
  if (const auto entry = FindEntry(directory, dos_name.name)) {
    if (existing == Existing::kKeep) return kFileAlreadyExists;
    // Saving over abc.crp replaces that file under its own spelling.
    target = directory / *entry;
    struct stat link_info {};
    if (::lstat(target.c_str(), &link_info) != 0) return FromErrno(errno, kPathFileAccessError);
    if (!S_ISLNK(link_info.st_mode)) {
      old_info = link_info;
      replacing = true;
    } else if (::stat(target.c_str(), &old_info) == 0) {
      // Keep the link: the file it leads to is the one replaced. A dangling link is
      // simply replaced by the new file.
      std::unique_ptr<char, void (*)(void*)> real(::realpath(target.c_str(), nullptr), ::free);
      if (!real) return FromErrno(errno, kPathFileAccessError);
      target = real.get();
      replacing = true;
    }
    if (replacing) {
      if (!S_ISREG(old_info.st_mode) || IsReadOnly(old_info.st_mode))
        return kPathFileAccessError;
      if (::access(target.c_str(), W_OK) != 0) return FromErrno(errno, kPathFileAccessError);
    }
  }

  // The new content goes into a file of its own beside the old one and takes the old
  // one's place only when it is complete, so no failure can cost the old content.
  std::filesystem::path temporary;
  int created = -1;
  for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
    temporary = TemporaryNameBeside(target, attempt);
    created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && errno != EEXIST) return CreationError(errno, FreeInodes(directory));
  }
  if (created < 0) return kTooManyFiles;
  FileDescriptor fd(created);
  const auto fail = [&](int error_number) {
    fd.Close();
    ::unlink(temporary.c_str());
    return FromErrno(error_number, kPathFileAccessError);
  };
  if (replacing) {
    // The replaced file keeps its permissions and, where allowed, its owner.
    if (::fchmod(fd.get(), old_info.st_mode & 0777) != 0) return fail(errno);
    if (::geteuid() == 0) (void)::fchown(fd.get(), old_info.st_uid, old_info.st_gid);
  }
  if (int error_number = WriteAll(fd.get(), bytes)) return fail(error_number);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (int error_number = fd.Close()) {
    ::unlink(temporary.c_str());
    return FromErrno(error_number, kPathFileAccessError);
  }
  if (before_placing_) before_placing_();
  if (existing == Existing::kKeep) {
    const int error = PlaceWithoutReplacing(temporary, target);
    ::unlink(temporary.c_str());
    if (error != kNone) return error;
  } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error_number = errno;
    ::unlink(temporary.c_str());
    return FromErrno(error_number, kPathFileAccessError);
  }
  SyncDirectory(target.parent_path());
  return kNone;
}

int DosFiles::DeleteMatching(std::string_view pattern, const BeforeDelete& before_delete) {
  using namespace dos_error;
  DosName dos_name;
  if (int error = ParseDosName(pattern, true, dos_name)) return error;
  std::filesystem::path directory;
  if (ResolveDirectory(dos_name, directory) != kNone) return kFileNotFound;
  std::vector<std::string> matches;
  if (int error_number = MatchingEntries(directory, dos_name.name, matches))
    return FromErrno(error_number, kPathFileAccessError);
  int deleted = 0;
  for (const std::string& entry : matches) {
    const std::filesystem::path file = directory / entry;
    struct stat info {};
    if (!StatusOf(file, info)) continue;  // gone in the meantime
    if (S_ISDIR(info.st_mode)) continue;
    if (IsReadOnly(info.st_mode)) return kPathFileAccessError;
    if (before_delete) {
      if (const auto bytes = ReadSmallFile(file, kBeforeDeleteLimitBytes)) before_delete(entry, *bytes);
    }
    if (::unlink(file.c_str()) != 0) {
      if (errno == ENOENT) continue;
      return FromErrno(errno, kPathFileAccessError);
    }
    ++deleted;
  }
  return deleted > 0 ? kNone : kFileNotFound;
}

int DosFiles::ListDirectory(std::string_view pattern, DirectoryListing& out) const {
  using namespace dos_error;
  out = DirectoryListing{};
  out.current_directory = DosDirectoryText(current_directory_);
  out.free_bytes = FreeBytes(current_directory_);
  DosName dos_name;
  if (int error = ParseDosName(pattern, true, dos_name)) return error;
  std::filesystem::path directory;
  if (ResolveDirectory(dos_name, directory) != kNone) return kFileNotFound;
  out.free_bytes = FreeBytes(directory);
  std::vector<std::string> matches;
  if (int error_number = MatchingEntries(directory, dos_name.name, matches))
    return FromErrno(error_number, kPathFileAccessError);
  for (const std::string& entry : matches) {
    struct stat info {};
    const bool known = StatusOf(directory / entry, info);
    const std::string dos_entry = DosSpelling(entry);
    const auto [name_part, extension] = SplitAtLastDot(dos_entry);
    out.entries.push_back(DirectoryEntry{FoldToCapitals(name_part), FoldToCapitals(extension),
                                         known && S_ISDIR(info.st_mode)});
  }
  return out.entries.empty() ? kFileNotFound : kNone;
}

}  // namespace wordloom::platform
