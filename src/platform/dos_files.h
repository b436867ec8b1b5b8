// DOS-like file services over POSIX: DOS names (drive, backslashes, capitals, 8.3
// characters) resolved in a current directory, with failures as DOS error numbers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Parses a DOS name. Fails with 64 for an empty name or an empty name part before the
// dot, a second dot, a control character, the double quote or one of + , : ; < = > [ ] |
// (and * ? unless the last part may hold wildcards), with 68 for a drive other than C:.
// Returns 0 on success.
int ParseDosName(std::string_view text, bool allow_wildcards, DosName& out);

// Names are code page 437 text to the program and UTF-8 on disk.
//
// `text` (code page 437) with the letters a to z, and the eight lower-case letters that
// code page 437 has capitals for (ü é ä å ç æ ö ñ), in capitals.
std::string FoldToCapitals(std::string_view text);

// The UTF-8 spelling on disk of a code page 437 name.
std::string HostSpelling(std::string_view dos_name);

// A host entry name as code page 437 text: UTF-8 decoded, a character without a code page
// 437 form as "?"; a name that is no UTF-8 (written as raw code page 437 bytes by an
// earlier build) as its bytes.
std::string DosSpelling(std::string_view host_name);

// True when the host entry `host_name` is the code page 437 name `dos_name` to DOS: equal
// after folding letters to capitals.
bool SameDosName(std::string_view host_name, std::string_view dos_name);

// True when the host entry name `name` matches `pattern` (the last part of a parsed
// name, which may hold * and ?) as DOS matches names: name part and extension (split at
// the last dot) each on their own, letters without regard to case; a * takes the rest of
// its part, a ? one character or nothing once the name's part has ended. A pattern
// without a dot asks for a name without an extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// One entry of a directory listing, as DOS shows it: name part and extension apart.
struct DirectoryEntry {
  std::string name;       // the name part, in capitals ("ABC")
  std::string extension;  // the extension without its dot, in capitals ("CRP"), or ""
  bool directory = false;
};

struct DirectoryListing {
  std::string current_directory;        // the drive's current directory: "C:\" or "C:\WORK\PUZZLES"
  std::vector<DirectoryEntry> entries;  // in the order the file system yields them
  std::uint64_t free_bytes = 0;         // free space of the drive holding the directory
};

// The error of a file creation that failed with `error_number`: 67 (no directory entry
// left) rather than 61 when the file system has no free inode for it.
int CreationError(int error_number, std::uint64_t free_inodes);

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
  std::optional<std::string> FindEntry(const std::filesystem::path& directory, std::string_view dos_name) const;

  // Renames a file or directory. Fails, leaving the disk as it was, with 53 (no such
  // file), 58 (the new name exists, the old name itself included), 64, 68, 74, 76, or 5.
  int Rename(std::string_view old_name, std::string_view new_name);

  // A puzzle file is about 1,200 bytes; this bounds what a hostile one can cost in memory.
  static constexpr std::size_t kReadLimitBytes = std::size_t{64} << 20;

  // Reads a whole file. Fails with 53 (no such file), 64, 68, 70, 75 (no access, or a
  // directory), 76, 67, and 7 for a file longer than `max_bytes` (at most kReadLimitBytes),
  // found before anything is read. `bytes` changes only on success.
  int ReadWholeFile(std::string_view name, std::string& bytes, std::size_t max_bytes = kReadLimitBytes) const;

  // Reads a file from start to end, handing it to `piece` in pieces of at most
  // kPieceBytes in order; `piece` returns false to stop there. Fails as ReadWholeFile
  // does before any piece is handed on; a read failing later ends the reading with its
  // error (75 when it has no number of its own). Shows a long file at the speed of the
  // disk, without holding it all.
  static constexpr std::size_t kPieceBytes = std::size_t{128} << 10;
  int ReadInPieces(std::string_view name, const std::function<bool(std::string_view)>& piece,
                   std::size_t max_bytes = kReadLimitBytes) const;

  // Creates or replaces a file with `bytes`. The new content is written beside the old
  // file and takes its place only once every byte is written, so a failure (61 disk
  // full, 64, 67, 68, 70, 75 read-only or no access, 76) leaves any old file as it was
  // and no temporary file behind. A file without any write permission bit is read-only,
  // whoever runs the program. With Existing::kKeep it only creates: 58 when the file is
  // there, also when another program creates it while the bytes are being written.
  enum class Existing { kReplace, kKeep };
  int ReplaceFile(std::string_view name, std::string_view bytes, Existing existing = Existing::kReplace);

  // Deletes every file (never a directory) matching `pattern`, which may hold * and ? in
  // its last part, in the order the file system yields them. Fails with 53 when nothing
  // matches (a missing directory counts as no match), 64, 68, and 75 at the first
  // read-only match (matches deleted before it stay deleted).
  // `before_delete`, when given, is handed each matching file's host name and content
  // (files of up to kBeforeDeleteLimitBytes) just before it goes.
  using BeforeDelete = std::function<void(std::string_view host_name, std::string_view bytes)>;
  static constexpr std::size_t kBeforeDeleteLimitBytes = 64 * 1024;
  int DeleteMatching(std::string_view pattern, const BeforeDelete& before_delete = {});

  // The entries matching `pattern` (hidden files, those starting with a dot, left out)
  // and the free space. `out.current_directory` and `out.free_bytes` are filled even
  // when the result is 53 (nothing matches).
  int ListDirectory(std::string_view pattern, DirectoryListing& out) const;

  // Testing hook standing in for a disk that fills up: once `bytes` bytes of one
  // ReplaceFile's data are written, the next write fails with `error_number` (an errno
  // value). std::nullopt turns it off.
  void SetWriteLimitForTesting(std::optional<std::size_t> bytes, int error_number = ENOSPC) {
    write_limit_bytes_ = bytes;
    write_limit_errno_ = error_number;
  }

  // Testing hook standing in for another program: called when ReplaceFile's new file is
  // complete, just before it takes its name.
  void SetBeforePlacingForTesting(std::function<void()> hook) { before_placing_ = std::move(hook); }

 private:
  // The host path of the existing file `name`, or the error that finding it gives.
  int FindToRead(std::string_view name, std::filesystem::path& path) const;

  std::filesystem::path current_directory_;
  std::optional<std::size_t> write_limit_bytes_;
  int write_limit_errno_ = ENOSPC;
  std::function<void()> before_placing_;
};

}  // namespace wordloom::platform
