#include "presenters/window/bell_tone.h"

#include <algorithm>

namespace wordloom::window {

std::vector<std::int16_t> BellTone(int sample_rate_hz) {
  constexpr int kAmplitude = 32767 / 4;
  constexpr int kFadeMs = 4;
  const int count = sample_rate_hz * kBellLengthMs / 1000;
  const int fade = std::max(1, sample_rate_hz * kFadeMs / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Which half of its period sample i lies in, in whole numbers so that the wave
    // does not drift.
    const long long phase = static_cast<long long>(i) * kBellFrequencyHz * 2 / sample_rate_hz;
    const int level = phase % 2 == 0 ? kAmplitude : -kAmplitude;
    const int edge = std::min({i, count - 1 - i, fade});
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(level * edge / fade);
  }
  return samples;
}

}  // namespace wordloom::window
