// The numbered errors of the DOS file and console services.
#pragma once

namespace wordloom::platform::dos_error {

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

// The DOS error for a failed POSIX call's errno; `fallback` for anything unlisted (an
// input/output error, for one). The file services use 75 as their fallback, renaming 5.
int FromErrno(int error_number, int fallback);

}  // namespace wordloom::platform::dos_error
