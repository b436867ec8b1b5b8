// When the window may sleep in a keyboard poll: the program polls in tight loops, and
// a poll that finds nothing twice running over the same picture can only be followed by
// more of the same until something arrives from outside.
#pragma once

#include <cstdint>

namespace wordloom::window {

class IdleGate {
 public:
  // Called at each poll that found the buffer empty, after collecting what arrived:
  // `got_input` is whether that brought keys, `generation` the picture's generation.
  // True when the poll should wait for the next event instead of returning at once:
  // the previous poll found nothing either, over the same picture.
  bool ShouldWait(bool got_input, std::uint64_t generation) {
    const bool wait = !got_input && quiet_ && generation == quiet_generation_;
    quiet_ = !got_input;
    quiet_generation_ = generation;
    return wait;
  }
  // Something arrived while waiting: the next empty poll returns at once again.
  void Woken() { quiet_ = false; }

 private:
  bool quiet_ = false;
  std::uint64_t quiet_generation_ = 0;
};

}  // namespace wordloom::window
