#include "platform/quiet_polls.h"

namespace wordloom::platform {

bool QuietPolls::SecondOverSamePicture(const Screen& screen) {
  if (generation_ == screen.generation()) return true;
  const bool same = generation_ && mode_ == screen.mode() && background_ == screen.background() &&
                    pixels_ == screen.pixels();
  generation_ = screen.generation();
  if (!same) {
    mode_ = screen.mode();
    background_ = screen.background();
    pixels_ = screen.pixels();
  }
  return same;
}

}  // namespace wordloom::platform
