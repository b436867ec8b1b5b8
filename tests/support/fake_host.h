// A presenter for unit tests: keys are handed in ahead, the picture is only kept.
#pragma once

#include <deque>
#include <vector>

#include "platform/machine.h"
#include "platform/screen.h"
#include "view/presenter.h"

namespace wordloom::testing {

class FakeHost : public view::Presenter {
 public:
  // Keys offered one at a time, each only after the program found the buffer empty.
  std::deque<platform::Key> keys;
  int bells = 0;
  int idle_polls = 0;
  bool finished = false;

  void KeyboardIdle(const platform::Screen&, platform::TypeAheadBuffer& buffer) override {
    ++idle_polls;
    Offer(buffer);
  }
  void AwaitKey(const platform::Screen&, platform::TypeAheadBuffer& buffer) override { Offer(buffer); }
  void Bell() override { ++bells; }
  void Finish(const platform::Screen&) override { finished = true; }

 private:
  void Offer(platform::TypeAheadBuffer& buffer) {
    if (keys.empty()) throw platform::ProcessExit{99};
    buffer.Push(keys.front());
    keys.pop_front();
  }
};

// A fake host that also keeps a copy of the picture each time the program waits for a key.
class WatchingHost : public FakeHost {
 public:
  std::vector<platform::Screen> waits;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& buffer) override {
    waits.push_back(screen);
    FakeHost::AwaitKey(screen, buffer);
  }
};

}  // namespace wordloom::testing
