// DOS-like file services over POSIX: DOS names (drive, backslashes, capitals, 8.3
// characters) resolved in a current directory, with failures as DOS error numbers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom::platform {

// A DOS file name taken apart and checked. Letters are folded to capitals.
struct DosName {
  bool from_root = false;                // began with a backslash: from the drive's root
  std::vector<std::string> directories;  // directory parts, in order ("." and ".." kept)
  std::string name;                      // the last part: name and extension
};

// Parses a DOS name. Fails with 64 for an empty name, a second dot, a control
// character, the double quote or one of + , : ; < = > [ ] | (and * ? unless the last part
// may hold wildcards), with 68 for a drive other than C:. Returns 0 on success.
int ParseDosName(std::string_view text, bool allow_wildcards, DosName& out);

// True when `a` and `b` are the same name to DOS: equal after folding letters to capitals.
bool SameDosName(std::string_view a, std::string_view b);

// `text` with the letters a to z in capitals.
std::string FoldToCapitals(std::string_view text);

class DosFiles {
 public:
  // `current_directory` is an absolute host path; drive C's root is the host's "/".
  explicit DosFiles(std::filesystem::path current_directory);

  const std::filesystem::path& current_directory() const { return current_directory_; }

  // The host directory that the directory part of `name` names, each part found without
  // regard to case. Fails with 76 when a part is missing or not a directory.
  int ResolveDirectory(const DosName& name, std::filesystem::path& out) const;

  // The host name of the entry of `directory` that `dos_name` names without regard to
  // case; an entry spelled exactly in capitals wins over other spellings.
  std::optional<std::string> FindEntry(const std::filesystem::path& directory,
                                       std::string_view dos_name) const;

  // Renames a file or directory. Fails, leaving the disk as it was, with 53 (no such
  // file), 58 (the new name exists, the old name itself included), 64, 68, 74, 76, or 5.
  int Rename(std::string_view old_name, std::string_view new_name);

 private:
  std::filesystem::path current_directory_;
};

}  // namespace wordloom::platform
