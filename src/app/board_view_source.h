// The board view that presenters are given, taken from the program's state, and the host
// through which the machine's key waits hand it to the presenter.
#pragma once

#include <cstdint>
#include <optional>

#include "board/program.h"
#include "platform/machine.h"
#include "view/board_view.h"
#include "view/presenter.h"

namespace wordloom::app {

// Brings `view` up to date with the cells, the cursor, the screen and the latest refused
// guess; returns whether anything changed. Compares every cell.
bool FillBoardView(const board::Program& program, view::BoardView& view);

// FillBoardView for one program's view, called at every empty poll: compares the cells
// only when the board says they may have changed since the last call.
class BoardViewSource {
 public:
  explicit BoardViewSource(const board::Program& program) : program_(&program) {}
  bool operator()(view::BoardView& view);

 private:
  const board::Program* program_;
  std::optional<std::uint64_t> seen_changes_;  // the board's count at the last look
};

// The host the machine is given in front of the presenter: before each key wait it
// brings the board view up to date and shows it to the presenter when it has changed,
// then passes the wait on. The machine knows nothing of the view.
class BoardViewPublisher final : public platform::Host {
 public:
  explicit BoardViewPublisher(view::Presenter& presenter) : presenter_(presenter) {}

  // From now on the view shown is `program`'s.
  void ShowFrom(const board::Program& program) { source_.emplace(program); }

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void Bell() override { presenter_.Bell(); }
  void Finish(const platform::Screen& screen) override { presenter_.Finish(screen); }

 private:
  // Gives the presenter the board view when it has changed since it was last given.
  void Publish();

  view::Presenter& presenter_;
  std::optional<BoardViewSource> source_;
  bool presenter_shows_view_ = true;  // until the presenter says otherwise
  bool view_published_ = false;
  view::BoardView view_;
};

}  // namespace wordloom::app
