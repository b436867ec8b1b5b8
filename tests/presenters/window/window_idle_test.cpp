// The bell's sound and when a poll may sleep: the parts of the window presenter that
// need no display.
#ifdef WORDLOOM_HAVE_WINDOW

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <cstdlib>

#include "presenters/window/bell_tone.h"
#include "presenters/window/idle_gate.h"

namespace wordloom::window {
namespace {

TEST(IdleGate, WaitsOnlyFromTheSecondEmptyPollOverTheSamePicture) {
  IdleGate gate;
  EXPECT_FALSE(gate.ShouldWait(false, 7));  // the first empty poll returns at once
  EXPECT_TRUE(gate.ShouldWait(false, 7));
  EXPECT_TRUE(gate.ShouldWait(false, 7));
  EXPECT_FALSE(gate.ShouldWait(false, 8));  // the picture changed: it must be shown first
  EXPECT_TRUE(gate.ShouldWait(false, 8));
}

TEST(IdleGate, InputStartsTheCountAgain) {
  IdleGate gate;
  EXPECT_FALSE(gate.ShouldWait(false, 3));
  EXPECT_FALSE(gate.ShouldWait(true, 3));  // keys arrived with this poll
  EXPECT_FALSE(gate.ShouldWait(false, 3));
  EXPECT_TRUE(gate.ShouldWait(false, 3));
  gate.Woken();  // keys arrived while waiting
  EXPECT_FALSE(gate.ShouldWait(false, 3));
  EXPECT_TRUE(gate.ShouldWait(false, 3));
}

int SignChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  int last_sign = 0;
  for (const auto sample : samples) {
    const int sign = sample > 0 ? 1 : sample < 0 ? -1 : 0;
    if (sign != 0 && last_sign != 0 && sign != last_sign) ++changes;
    if (sign != 0) last_sign = sign;
  }
  return changes;
}

class BellToneAtRate : public ::testing::TestWithParam<int> {};

TEST_P(BellToneAtRate, IsATenthOfASecondOfTheBiosBeep) {
  const int rate_hz = GetParam();
  const auto tone = BellTone(rate_hz);
  ASSERT_EQ(tone.size(), static_cast<std::size_t>(rate_hz / 10));
  // 896 Hz for 0.1 s: 89.6 periods, two sign changes each.
  EXPECT_NEAR(SignChanges(tone), 179, 2);
  // Starts and ends in silence, so the sound device does not click.
  EXPECT_EQ(tone.front(), 0);
  EXPECT_EQ(tone.back(), 0);
  // A quarter of full scale in its middle, never more.
  int loudest = 0;
  for (const auto sample : tone) loudest = std::max(loudest, std::abs(int{sample}));
  EXPECT_EQ(loudest, 32767 / 4);
  EXPECT_EQ(std::abs(int{tone[tone.size() / 2]}), 32767 / 4);
}

INSTANTIATE_TEST_SUITE_P(CommonRates, BellToneAtRate, ::testing::Values(22050, 44100, 48000),
                         ::wordloom::testing::PrintedName());

}  // namespace
}  // namespace wordloom::window

#endif  // WORDLOOM_HAVE_WINDOW
