#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/dos_errors.h"

namespace wordloom::platform {

namespace {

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

}  // namespace

std::string FoldToCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameDosName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldToCapitals(a) == FoldToCapitals(b);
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
  if (int error = CheckPart(last, allow_wildcards)) return error;
  out.name = FoldToCapitals(last);
  return dos_error::kNone;
}

DosFiles::DosFiles(std::filesystem::path current_directory)
    : current_directory_(std::move(current_directory)) {}

std::optional<std::string> DosFiles::FindEntry(const std::filesystem::path& directory,
                                               std::string_view dos_name) const {
  const std::string wanted = FoldToCapitals(dos_name);
  if (Exists(directory / wanted)) return wanted;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (SameDosName(entry_name, wanted)) return std::string(entry_name);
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
  if (::renameat2(AT_FDCWD, (from_dir / *from_entry).c_str(), AT_FDCWD,
                  (to_dir / to.name).c_str(), RENAME_NOREPLACE) != 0) {
    return dos_error::FromErrno(errno, dos_error::kIllegalFunctionCall);
  }
  return dos_error::kNone;
}

}  // namespace wordloom::platform
