// The board history: every board that was about to be lost, kept as a puzzle file in
// $XDG_STATE_HOME/wordloom/history/, newest 200 kept, plus one rolling autosave per
// running program. Files are written to a temporary name and renamed into place, with
// mode 0600, and no symbolic link is followed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace wordloom::history {

inline constexpr std::size_t kKeptEntries = 200;

// Takes an entry of `board` with `reason` ("delete", "load", "replaced NAME",
// "deleted NAME", "end") into the history; false, with `error`, when it cannot be written.
// A board whose cells are all empty or " " is no entry, and neither is one identical to
// the newest entry: both are left out and count as taken.
bool RecordEntry(const board::Board& board, std::string_view reason, std::string& error);

// True when every cell of the board is empty or " ".
bool IsEmptyBoard(const board::Board& board);

// One board of the history, as --history lists it.
struct Entry {
  std::string file_name;     // in the history folder
  std::string reason;        // "end", "delete", ...; "autosave" for a program that did not end
  std::int64_t seconds = 0;  // when it was taken (UTC, since 1970)
};

// The history folder, open for one program.
class HistoryFolder {
 public:
  // Opens the history folder, creating it (mode 0700) as needed; nothing, with `error`,
  // when it cannot be had.
  static std::optional<HistoryFolder> Open(std::string& error);
  HistoryFolder(HistoryFolder&& other) noexcept;
  HistoryFolder& operator=(HistoryFolder&&) = delete;
  ~HistoryFolder();

  // The folder's descriptor: every name below is taken relative to it.
  int descriptor() const { return fd_; }

  // Newest first: the autosaves of other programs (which did not end, or still run),
  // newest first, then the entries.
  std::vector<Entry> List() const;
  // The bytes of a file of the folder (an entry or an autosave).
  bool Read(const std::string& file_name, std::string& bytes, std::string& error) const;
  // The bytes of the newest entry; empty when there is none.
  std::string NewestEntryBytes() const;

  // As RecordEntry, in this folder; `bytes` is the board's puzzle file.
  bool Record(const board::Board& board, std::string_view reason, std::string& error);

  // Replaces this process's autosave with `bytes`: written over in place on a descriptor
  // kept open (not synced: it is rewritten at every idle moment after a change, and a
  // new file and a rename each time would cost more than the key). Bytes left beyond a
  // shorter board for an instant are past its 240 lines, which a load ignores.
  bool WriteAutosave(std::string_view bytes, std::string& error);
  void RemoveAutosave();
  const std::string& autosave_name() const { return autosave_name_; }

  // Turns the autosaves of programs that are gone (killed, or the machine lost power)
  // into "end" entries of their time, so that they take their place among the others.
  void AdoptLeftoverAutosaves();

 private:
  explicit HistoryFolder(int fd);
  bool WriteFile(const std::string& name, std::string_view bytes, bool sync, std::string& error);
  bool RecordBytes(std::string_view bytes, std::string_view reason, const timespec& when,
                   pid_t pid, std::string& error);
  void Prune();

  int fd_ = -1;
  std::string autosave_name_;
  int autosave_fd_ = -1;  // this process's autosave, once written
  std::size_t autosave_size_ = 0;  // its length as last written
};

// The next number for a name of this process: unique among all its names.
std::uint64_t NextNameNumber();

}  // namespace wordloom::history
