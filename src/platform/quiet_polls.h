// Tells when the program has gone quiet: it polled the keyboard, found nothing, and polled
// again over the same picture. Nothing it does can change from then on until a key comes,
// so that is where a presenter may go to sleep.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen.h"

namespace wordloom::platform {

class QuietPolls {
 public:
  // Called at every empty poll; true when the picture is the same as at the empty poll
  // before it (with no Reset between). The picture's generation tells at once in the usual
  // case; a loop that writes the same pixels again in a way that moves the generation is
  // found quiet from its pixels, one poll later, since the pixels are kept only once the
  // generation has moved between two empty polls (so that a typed key costs no copy).
  bool SecondOverSamePicture(const Screen& screen);
  // A key was handed to the program: the next empty poll starts afresh.
  void Reset();

 private:
  std::optional<std::uint64_t> generation_;
  bool have_pixels_ = false;
  VideoMode mode_ = VideoMode::kWorking;
  int background_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace wordloom::platform
