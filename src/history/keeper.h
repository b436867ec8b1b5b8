// Keeps the board history of one run of the program: entries at the moments a board is
// about to be lost, the rolling autosave at idle moments, and the autosave turned into
// an "end" entry when a signal ends the process.
#pragma once

#include <optional>
#include <string>

#include "board/program.h"
#include "history/history.h"
#include "platform/machine.h"
#include "platform/quiet_polls.h"

namespace wordloom::history {

class Keeper : public board::BoardWatcher {
 public:
  // Opens the history folder, takes in what programs that are gone left behind, and
  // arms the signal rescue. A history that cannot be had is an error(), nothing more.
  Keeper();
  ~Keeper() override;
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  void BoardInUse(const board::Board& board) override;
  void BeforeLoss(const board::Board& board, std::string_view reason) override;
  void ProgramEnds(const board::Board& board) override;

  // The program waits for the person: the autosave takes the board if it changed.
  void IdleMoment();

  // The first failure of the run, to be said once when the screen is given back.
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& error);

  std::string error_;  // first, since opening the folder may set it
  std::optional<HistoryFolder> folder_;
  const board::Board* board_ = nullptr;
  std::string autosaved_;  // the board's bytes as last autosaved (or found not worth it)
  // The newest entry as this run last read it: read again when this run takes an entry,
  // not at every idle moment (a listing of the folder and a read would cost more than
  // the key). Another program's newer entry is only missed by the autosave's identity test.
  std::string newest_entry_;
};

// A presenter's host that lets the keeper autosave where the presenter goes to sleep:
// at a key wait, and at a poll that finds nothing for the second time over the same
// picture (the moment a presenter may block until something arrives).
class AutosavingHost : public platform::Host {
 public:
  AutosavingHost(platform::Host& inner, Keeper& keeper) : inner_(inner), keeper_(keeper) {}

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void Bell() override { inner_.Bell(); }
  void Finish(const platform::Screen& screen) override { inner_.Finish(screen); }
  bool ShowBoardView(const platform::BoardView& view) override { return inner_.ShowBoardView(view); }

 private:
  platform::Host& inner_;
  Keeper& keeper_;
  platform::QuietPolls quiet_;
};

}  // namespace wordloom::history
