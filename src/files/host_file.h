// Files of the host named by host paths (the state folder, the manual beside a puzzle),
// as opposed to the DOS-named files of the file services.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::files {

// Writes `bytes` as the whole content of `path`: into a new file beside it, flushed to
// the disk, then renamed over it, so that the path holds the old content or the new one
// and never a part. `mode` is reduced by the umask. False, with `error`, on failure; no
// temporary file is left behind.
bool WriteHostFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                             std::string& error, mode_t mode = 0666);

// The whole content of a regular file of at most `max_bytes`; nothing, with `error`, when
// it cannot be read or is larger.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t max_bytes,
                                        std::string& error);

}  // namespace wordloom::files
