// The board history: every board that was about to be lost, kept as a puzzle file in
// $XDG_STATE_HOME/wordloom/history/ (or a folder named on the command line), newest 200
// kept, plus the autosave of each running program.
//
// Entries are ordered by their place, a number the folder hands out under its lock
// (".sequence", taken while ".lock" is held): neither the clock nor a file's times nor a
// name planted in the folder can move an entry to the front. A numbered name beyond the
// folder's sequence is no entry of this history and is ignored; so is any name that does
// not parse.
//
// A program owns its autosave by a lock, not by its process id: it holds an flock on its
// own "autosave-ID.lock" for its whole run, and writes its board into two files in turn
// ("autosave-ID.1.crp", "autosave-ID.2.crp"), each a puzzle file followed, past the
// end-of-data byte 0x1A that ends what a load reads, by a trailer with a sequence number
// and a checksum. The newer whole file is the autosave; a file cut short or torn by a
// full disk or a power cut fails its checksum and never becomes an entry. Another
// program takes in an autosave only once it can take that lock (the program that held it
// is gone). Files are created with O_EXCL and without following links, mode 0600; a file
// with more than one link is refused.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "hostfs/host_files.h"

namespace wordloom::history {

inline constexpr std::size_t kKeptEntries = 200;

// The history folder a program uses: `folder` when the command line names one, else
// the state folder's "history".
using FolderChoice = std::optional<std::filesystem::path>;

// Takes an entry of `board` with `reason` ("delete", "load", "replaced NAME",
// "deleted NAME", "end") into the state folder's history; false, with `error`, when it
// cannot be written. A board whose cells are all empty or " " is no entry, and neither
// is one identical to the newest entry: both are left out and count as taken.
bool RecordEntry(const board::Board& board, std::string_view reason, std::string& error);

// True when every cell of the board is empty or " ".
bool IsEmptyBoard(const board::Board& board);

// One board of the history, as --history lists it.
struct Entry {
  std::string file_name;     // in the history folder
  std::string reason;        // "end", "delete", ...; "autosave" for a program that did not end
  std::int64_t seconds = 0;  // when it was taken (UTC, since 1970)
};

// The puzzle file bytes of an autosave file of this build, when the file is whole: its
// trailer is there, its checksum matches and the puzzle file holds all 120 cells.
struct AutosaveContents {
  std::uint64_t sequence = 0;
  std::string puzzle;
};
std::optional<AutosaveContents> DecodeAutosave(std::string_view bytes);
// The bytes of an autosave file holding `puzzle` as number `sequence`.
std::string EncodeAutosave(std::string_view puzzle, std::uint64_t sequence);

// The history folder, open for one program.
class HistoryFolder {
 public:
  // Opens the history folder; with `create`, makes it (mode 0700) as needed. Nothing,
  // with `error`, when it cannot be had; `missing`, when given, then tells whether the
  // folder (or one of its parents) is simply not there.
  static std::optional<HistoryFolder> Open(const FolderChoice& choice, bool create, std::string& error,
                                           bool* missing = nullptr);
  // The state folder's, made as needed.
  static std::optional<HistoryFolder> Open(std::string& error) { return Open(std::nullopt, true, error); }
  HistoryFolder(HistoryFolder&& other) noexcept = default;
  HistoryFolder& operator=(HistoryFolder&&) = delete;
  ~HistoryFolder() = default;

  // The folder's descriptor: every name below is taken relative to it.
  int descriptor() const { return folder_.get(); }

  // Newest first: the autosaves of other programs (which did not end, or still run),
  // newest first, then the entries, by their places.
  std::vector<Entry> List() const;
  // The bytes of a file of the folder: an entry, or the newest whole file of the
  // autosave that `file_name` names.
  bool Read(const std::string& file_name, std::string& bytes, std::string& error) const;
  // The bytes of the newest entry; empty when there is none.
  std::string NewestEntryBytes() const;

  // As RecordEntry, in this folder.
  bool Record(const board::Board& board, std::string_view reason, std::string& error);

  // ---- This program's autosave ----

  // Creates this program's lock file under a new ID and takes its lock for as long as
  // the folder is open.
  bool StartAutosave(std::string& error);
  // Writes `puzzle` (a puzzle file's bytes) as the next autosave, over the older of the
  // two files, in place (not synced: the trailer tells a whole file from a torn one).
  bool WriteAutosave(std::string_view puzzle, std::string& error);
  // Removes the autosave's files, keeping the lock.
  void RemoveAutosave();
  // Removes the autosave's files and its lock file.
  void EndAutosave();
  const std::string& autosave_id() const { return autosave_id_; }
  // 0 or 1: which of the two files holds the newest whole autosave; -1 when none does.
  int whole_autosave() const { return whole_; }

  // Turns the autosaves of programs that are gone (killed, or the machine lost power)
  // into "end" entries, newest in the history at the moment they are taken in.
  void AdoptLeftoverAutosaves();

 private:
  explicit HistoryFolder(hostfs::Descriptor folder) : folder_(std::move(folder)) {}
  bool RecordLocked(std::string_view bytes, std::string_view reason, std::int64_t seconds, std::string& error);
  void Prune();

  hostfs::Descriptor folder_;
  std::string autosave_id_;
  hostfs::Descriptor lock_;  // this program's autosave lock, held
  std::array<hostfs::Descriptor, 2> slots_;
  int whole_ = -1;
  std::uint64_t autosave_sequence_ = 0;
};

// Its files are read and written through hostfs: a test stands in for a full disk with
// hostfs::SetWriteFaultForTesting.

}  // namespace wordloom::history
