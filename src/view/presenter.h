// What shows the program to a person: the stand-in PC's host, which may also show the
// board beside the picture.
#pragma once

#include "platform/machine.h"
#include "view/board_view.h"

namespace wordloom::view {

class Presenter : public platform::Host {
 public:
  // The board as it stands once the program has dealt with a key, given before the next
  // KeyboardIdle or AwaitKey whenever it has changed. A presenter that shows something
  // beside the picture returns true, and may keep the reference: the view lives as long
  // as the run and is brought up to date in place. The others return false and are not
  // given it again.
  virtual bool ShowBoardView(const BoardView& /*view*/) { return false; }
};

}  // namespace wordloom::view
