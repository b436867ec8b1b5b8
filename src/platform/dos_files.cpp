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
#include "hostfs/host_files.h"
#include "platform/dos_errors.h"

namespace wordloom::platform {

namespace {

bool IsForbidden(unsigned char c, bool allow_wildcards) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    case '*':
    case '?':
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

using DirectoryHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

// Hidden files in the host's sense; DOS never shows or matches them, and the temporary
// files of ReplaceFile are named so.
bool IsHidden(std::string_view entry_name) { return !entry_name.empty() && entry_name.front() == '.'; }

// DOS's read-only attribute stands for a file without any write permission bit. Checked on
// the bits themselves, since open() and unlink() would let the superuser through.
bool IsReadOnly(mode_t mode) { return (mode & 0222) == 0; }

// The entry's own status, through a symbolic link when the link leads somewhere.
bool StatusOf(const std::filesystem::path& path, struct stat& info) {
  return ::stat(path.c_str(), &info) == 0 || ::lstat(path.c_str(), &info) == 0;
}

// Code page 437's lower-case letters that have a capital there, each with its capital.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kAccentedCapitals = {{
    {0x81, 0x9A},
    {0x82, 0x90},
    {0x84, 0x8E},
    {0x86, 0x8F},  // ü Ü, é É, ä Ä, å Å
    {0x87, 0x80},
    {0x91, 0x92},
    {0x94, 0x99},
    {0xA4, 0xA5},  // ç Ç, æ Æ, ö Ö, ñ Ñ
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

// The content of a small regular file, without following a symbolic link at its name.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
  std::string bytes;
  if (hostfs::ReadFile(path, {limit, dos_error::kOutOfMemory, hostfs::Links::kRefuse, true}, bytes) != 0)
    return std::nullopt;
  return bytes;
}

// The rules every read of a DOS file follows: files only, at most `max_bytes`.
hostfs::ReadRules FileRules(std::size_t max_bytes) {
  return {std::min(max_bytes, DosFiles::kReadLimitBytes), dos_error::kOutOfMemory, hostfs::Links::kFollow, true};
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const std::size_t dot = pattern.find('.');
  const std::string_view pattern_name = pattern.substr(0, dot);
  const std::string_view pattern_extension = dot == std::string_view::npos ? std::string_view{}
                                                                           : pattern.substr(dot + 1);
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
    const auto code = ch < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(ch)) : UnicodeToCp437(ch);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

bool SameDosName(std::string_view host_name, std::string_view dos_name) {
  return FoldToCapitals(DosSpelling(host_name)) == FoldToCapitals(dos_name);
}

int CreationError(int error_number, std::uint64_t free_inodes) {
  return hostfs::CreationError(error_number, free_inodes);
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

DosFiles::DosFiles(std::filesystem::path current_directory) : current_directory_(std::move(current_directory)) {}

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
  // A file that appeared in the meantime is not replaced either.
  return hostfs::RenameWithoutReplacing(from_dir / *from_entry, to_dir / HostSpelling(to.name));
}

int DosFiles::ReadInPieces(std::string_view name, const std::function<bool(std::string_view)>& piece,
                           std::size_t max_bytes) const {
  std::filesystem::path path;
  if (int error = FindToRead(name, path)) return error;
  return hostfs::ReadInPieces(path, FileRules(max_bytes), kPieceBytes, piece);
}

int DosFiles::FindToRead(std::string_view name, std::filesystem::path& path) const {
  using namespace dos_error;
  DosName dos_name;
  if (int error = ParseDosName(name, false, dos_name)) return error;
  std::filesystem::path directory;
  if (int error = ResolveDirectory(dos_name, directory)) return error;
  const auto entry = FindEntry(directory, dos_name.name);
  if (!entry) return kFileNotFound;
  path = directory / *entry;
  return kNone;
}

int DosFiles::ReadWholeFile(std::string_view name, std::string& bytes, std::size_t max_bytes) const {
  std::filesystem::path path;
  if (int error = FindToRead(name, path)) return error;
  return hostfs::ReadFile(path, FileRules(max_bytes), bytes);
}

int DosFiles::ReplaceFile(std::string_view name, std::string_view bytes, Existing existing) {
  using namespace dos_error;
  DosName dos_name;
  if (int error = ParseDosName(name, false, dos_name)) return error;
  std::filesystem::path directory;
  if (int error = ResolveDirectory(dos_name, directory)) return error;

  std::filesystem::path target = directory / HostSpelling(dos_name.name);
  if (const auto entry = FindEntry(directory, dos_name.name)) {
    if (existing == Existing::kKeep) return kFileAlreadyExists;
    // Saving over abc.crp replaces that file under its own spelling; through a link, the
    // file it leads to.
    target = directory / *entry;
  }
  hostfs::ReplaceOptions options;
  options.keep_existing = existing == Existing::kKeep;
  options.links = hostfs::Links::kFollow;
  if (write_limit_bytes_) options.fault = hostfs::WriteFault{*write_limit_bytes_, write_limit_errno_};
  options.before_placing = before_placing_;
  return hostfs::ReplaceFile(target, bytes, options);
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
    out.entries.push_back(
        DirectoryEntry{FoldToCapitals(name_part), FoldToCapitals(extension), known && S_ISDIR(info.st_mode)});
  }
  return out.entries.empty() ? kFileNotFound : kNone;
}

}  // namespace wordloom::platform
