// The names of the history's files. An entry's name says when it was taken, by which
// process, and why: "20261220-235332.123456-0000004242-0000000007-replaced%20ABC.CRP.crp".
// Names of one process never repeat, and the names of two processes never meet; sorted as
// text they run from the oldest entry to the newest.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::history {

// Room enough for any entry name whose encoded reason fits into 200 bytes.
inline constexpr std::size_t kEntryNameCapacity = 256;

// Writes the entry name for `when` (UTC), `pid`, `counter` and an already encoded reason
// into `out`, NUL-terminated; returns its length, or 0 when it does not fit. Uses nothing
// but arithmetic, so that a signal handler may call it.
std::size_t FormatEntryName(char* out, std::size_t capacity, const timespec& when, pid_t pid,
                            std::uint64_t counter, std::string_view encoded_reason);

// `reason` with every byte but A-Z, a-z, 0-9, '.', '_' and '-' as %XX.
std::string EncodeReason(std::string_view reason);

struct EntryName {
  std::int64_t seconds = 0;  // UTC, since 1970
  std::string reason;        // decoded
};

// The parts of an entry name; nothing for any other name.
std::optional<EntryName> ParseEntryName(std::string_view name);

// The process's own autosave, "autosave-4242.crp", and the pid in such a name.
std::string AutosaveName(pid_t pid);
std::optional<pid_t> ParseAutosaveName(std::string_view name);

}  // namespace wordloom::history
