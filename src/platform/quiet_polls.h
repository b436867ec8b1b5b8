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
  // Called at every empty poll; true when the empty poll before it (with no Reset between)
  // showed the same picture. The cursor box is redrawn on every poll, so equal pixels count
  // as the same picture even when they were written again.
  bool SecondOverSamePicture(const Screen& screen);
  // A key was handed to the program: the next empty poll starts afresh.
  void Reset() { generation_.reset(); }

 private:
  std::optional<std::uint64_t> generation_;
  VideoMode mode_ = VideoMode::kWorking;
  int background_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace wordloom::platform
