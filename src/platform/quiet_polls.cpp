/*
 * Compares the screen's generation, then if need be its pixels, with those kept from earlier empty
 * polls.
 */
#include "platform/quiet_polls.h"

namespace wordloom::platform {

bool QuietPolls::SecondOverSamePicture(const Screen& screen) {
  if (generation_ == screen.generation()) return true;
  const bool first = !generation_;
  // Stored before the pixels are compared, so a match by pixels also adopts the new generation.
  generation_ = screen.generation();
  if (first) return false;
  if (have_pixels_ && mode_ == screen.mode() && background_ == screen.background() && pixels_ == screen.pixels()) {
    return true;
  }
  have_pixels_ = true;
  mode_ = screen.mode();
  background_ = screen.background();
  pixels_ = screen.pixels();
  return false;
}

void QuietPolls::Reset() {
  generation_.reset();
  have_pixels_ = false;
}

}  // namespace wordloom::platform
