// The console bell as sound: the PC speaker's short square-wave beep.
#pragma once

#include <cstdint>
#include <vector>

namespace wordloom::window {

inline constexpr int kBellFrequencyHz = 896;  // the PC timer's divisor 1331, the BIOS beep
inline constexpr int kBellLengthMs = 100;

// The beep as signed 16-bit mono samples at `sample_rate_hz`: a square wave of
// kBellFrequencyHz, kBellLengthMs long, at a quarter of full scale, faded in and out over
// a few milliseconds so that it starts and stops without a click.
std::vector<std::int16_t> BellTone(int sample_rate_hz);

}  // namespace wordloom::window
