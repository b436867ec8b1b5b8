// The names of the history's files.
//
// An entry's name gives its place in the history, when it was taken and why:
// "000000000042-20261220-235332-replaced%20ABC.CRP.crp" is the 42nd entry the folder's
// sequence handed out (see history.h), taken at 23:53:32 UTC. The place orders the
// entries; the time is only shown. Entries named by earlier builds,
// "20261220-235332.123456-0000004242-0000000007-end.crp" (time, process, counter,
// reason), have no place: they come before every numbered entry, in the order of their
// names, which is their time.
//
// A running program's autosave is "autosave-ID.lock" (held locked while it runs, never
// renamed) and its two alternating files "autosave-ID.1.crp" and "autosave-ID.2.crp";
// the ID is the start time and random bytes and never repeats. Earlier builds named it
// "autosave-PID.crp".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::history {

// Room enough for any entry name whose encoded reason fits into 200 bytes.
inline constexpr std::size_t kEntryNameCapacity = 256;

// The largest place a name can give (twelve digits).
inline constexpr std::uint64_t kLastPlace = 999'999'999'999;

// Writes the entry name for place `sequence`, time `seconds` (UTC, since 1970) and an
// already encoded reason into `out`, NUL-terminated; returns its length, or 0 when it
// does not fit or the place has more than twelve digits. Uses nothing but arithmetic, so
// that a signal handler may call it.
std::size_t FormatEntryName(char* out, std::size_t capacity, std::uint64_t sequence, std::int64_t seconds,
                            std::string_view encoded_reason);

// `reason` with every byte but A-Z, a-z, 0-9, '.', '_' and '-' as %XX.
std::string EncodeReason(std::string_view reason);

struct EntryName {
  std::optional<std::uint64_t> sequence;  // nothing for an earlier build's name
  std::int64_t seconds = 0;               // UTC, since 1970
  std::string reason;                     // decoded
};

// The parts of an entry name, of this build or an earlier one; nothing for any other name.
std::optional<EntryName> ParseEntryName(std::string_view name);

// ---- Autosaves ----

// A new autosave ID: 16 hex digits of the time in nanoseconds and 16 of random bytes.
std::string NewAutosaveId();
// 64 random bits from the system; where it has none to give, the clock and the process
// stand in (the names they make need only differ, not be secret).
std::uint64_t RandomBits();

enum class AutosaveFile { kLock, kFirst, kSecond };

// "autosave-ID.lock", "autosave-ID.1.crp", "autosave-ID.2.crp".
std::string AutosaveFileName(std::string_view id, AutosaveFile file);

struct AutosaveName {
  std::string id;
  AutosaveFile file = AutosaveFile::kLock;
};
// The ID and the file of one of this build's autosave names; nothing for any other name.
std::optional<AutosaveName> ParseAutosaveName(std::string_view name);

// The pid in an earlier build's autosave name, "autosave-4242.crp"; nothing otherwise.
std::optional<pid_t> ParseOldAutosaveName(std::string_view name);

}  // namespace wordloom::history
