// Keeps the board history of one run of the program: entries at the moments a board is
// about to be lost, the autosave once the board has been left unchanged for a moment,
// and the autosave turned into an "end" entry when a signal ends the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "board/program.h"
#include "history/history.h"
#include "platform/machine.h"
#include "platform/quiet_polls.h"
#include "view/presenter.h"

namespace wordloom::history {

struct KeeperOptions {
  FolderChoice folder;  // where the history is
  // How long the board stays unchanged before it is autosaved: typing is not written
  // key by key.
  std::chrono::milliseconds quiet{500};
  // Whether the autosave is written by a thread of its own. Without one (a build without
  // threads), the presenter's host waits out the rest and the keeper writes on the
  // program's own thread (AutosavingHost).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  bool writer_thread = false;
#else
  bool writer_thread = true;
#endif
};

class Keeper : public board::BoardWatcher {
 public:
  // Opens the history folder, takes in what programs that are gone left behind, takes
  // this program's autosave lock and arms the signal rescue. A history that cannot be
  // had is an error(), nothing more.
  explicit Keeper(KeeperOptions options = {});
  ~Keeper() override;
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  void BoardInUse(const board::Board& board) override;
  void BeforeLoss(const board::Board& board, std::string_view reason) override;
  void ProgramEnds(const board::Board& board) override;

  // The program waits for the person. When the board's cells changed since the last
  // look (its change count tells, without comparing them), a copy goes to the
  // autosave's thread, which writes it once no newer one has come for `quiet`. An
  // unchanged board costs a comparison of two numbers.
  void IdleMoment();

  // Waits until the autosave's thread has written (or dropped) every board given to it;
  // for tests. Without the thread, writes the board waiting for its rest at once.
  void WaitForAutosave();

  // Without the autosave's thread: when a board waits for its rest, the moment it will
  // have rested (nothing otherwise); and the writing of it, at that moment or, `now`,
  // before it.
  std::optional<std::chrono::steady_clock::time_point> AutosaveDue() const;
  void WriteDueAutosave(bool now = false);

  // The first failure of the run, to be said once when the screen is given back.
  std::string error() const;
  // This program's autosave ID (empty when it has none).
  std::string autosave_id() const { return folder_ ? folder_->autosave_id() : ""; }

 private:
  void Fail(const std::string& error);
  void StartWriter();
  void StopWriter();
  void WriterLoop();
  // Writes `board` as the autosave, or removes the autosave when the board is empty or
  // the newest entry once more.
  void Autosave(const board::Board& board, const std::string& newest_entry);

  std::chrono::milliseconds quiet_;
  bool writer_thread_;
  std::string error_;  // first, since opening the folder may set it
  std::optional<HistoryFolder> folder_;
  bool autosaving_ = false;    // the autosave's lock is held
  bool rescue_armed_ = false;  // the signal rescue is this keeper's
  const board::Board* board_ = nullptr;
  std::optional<std::uint64_t> seen_changes_;  // the board's change count at the last look

  // Shared with the autosave's thread, under `mutex_`.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::optional<board::Board> pending_;
  std::chrono::steady_clock::time_point pending_since_;
  bool writing_ = false;
  bool stop_ = false;
  // The newest entry as this run last read it: read again when this run takes an entry,
  // not at every autosave. Another program's newer entry is only missed by the
  // autosave's identity test.
  std::string newest_entry_;

  std::string autosaved_;  // the autosave's thread only: the bytes last autosaved
  std::thread writer_;
};

// A presenter's host that lets the keeper autosave where the presenter goes to sleep:
// at a key wait, and at a poll that finds nothing for the second time over the same
// picture (the moment a presenter may block until something arrives).
class AutosavingHost : public view::Presenter {
 public:
  AutosavingHost(view::Presenter& inner, Keeper& keeper) : inner_(inner), keeper_(keeper) {}

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void Bell() override { inner_.Bell(); }
  bool AwaitKeyUntil(const platform::Screen& screen, platform::TypeAheadBuffer& keys,
                     std::chrono::steady_clock::time_point deadline) override {
    return inner_.AwaitKeyUntil(screen, keys, deadline);
  }
  void Finish(const platform::Screen& screen) override { inner_.Finish(screen); }
  bool ShowBoardView(const view::BoardView& view) override { return inner_.ShowBoardView(view); }

 private:
  // Without the autosave's thread: waits for a key until the board has rested, then has
  // it written; a key first leaves it waiting for the next rest.
  void RestThenAutosave(const platform::Screen& screen, platform::TypeAheadBuffer& keys);

  view::Presenter& inner_;
  Keeper& keeper_;
  platform::QuietPolls quiet_;
};

}  // namespace wordloom::history
