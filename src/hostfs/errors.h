// The program's file error numbers (those of the PC's file services), the one table
// from a host errno to them, and the one vocabulary of their reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wordloom::hostfs {

namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The number for a failed host call's errno; `fallback` for anything unlisted (an
// input/output error, for one). File services use 75 as their fallback, renaming 5.
int FromErrno(int error_number, int fallback = kPathFileAccessError);
}  // namespace dos_error

// The error of a file creation that failed with `error_number`: 67 (no directory entry
// left) rather than 61 when the file system has no free inode for it.
int CreationError(int error_number, std::uint64_t free_inodes);
// Free inodes of the file system holding the open folder `folder_fd`, for an ordinary
// user; a file system that does not count them has plenty.
std::uint64_t FreeInodes(int folder_fd);
std::uint64_t FreeInodes(const std::filesystem::path& folder);

// The report of an error as the utilities menu names it: "BAD FILE DATA 62".
std::string ErrorName(int number);

// What an error means in a sentence about a file, for the companion commands: "no such
// file", "no such folder", "the disk is full", ...
std::string_view ErrorSentence(int number);

// The one form of a file error line of every command: "NAME: what went wrong (BAD FILE
// DATA 62)". `detail`, when given, says what went wrong instead of the number's own
// sentence. PathErrorLine names the file by its path and, for 75 (no access, or no
// file), looks at the entry there to say which: a folder, a pipe, a device, read-only.
std::string FileErrorLine(std::string_view shown_name, int number, std::string_view detail = {});
std::string PathErrorLine(const std::filesystem::path& path, int number, std::string_view detail = {});

// For 75: what is at `path` that cannot be read or written ("is a folder, not a file",
// "is read-only", ...). `expected` names what should have been there: "puzzle file" makes
// a folder "is a folder, not a puzzle file".
std::string WhyNoAccess(const std::filesystem::path& path, std::string_view expected = "file");

}  // namespace wordloom::hostfs
