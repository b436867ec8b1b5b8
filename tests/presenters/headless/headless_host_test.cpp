// When the headless presenter types a key, writes a dump and ends the run: only where an
// interactive presenter would go to sleep, as a person watching would.
#include "presenters/headless/headless_host.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/machine.h"

namespace wordloom::headless {
namespace {

using platform::CharacterKey;
using platform::Key;

class HeadlessHostTest : public ::testing::Test {
 protected:
  void Start(std::string_view script) {
    const auto parsed = ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    machine_.reset();
    host_.emplace(parsed.steps, "");
    machine_.emplace(*host_, std::filesystem::temp_directory_path());
  }
  // One poll; nullopt for an empty one. ProcessExit ends the run.
  std::optional<Key> Poll() { return machine_->PollKey(); }
  // Marks the picture so that the next poll sees a changed one.
  void Draw(std::uint8_t colour) { machine_->screen().SetPixel(0, 0, colour); }

  std::optional<HeadlessHost> host_;
  std::optional<platform::Machine> machine_;
};

TEST_F(HeadlessHostTest, AKeyIsTypedAtTheSecondEmptyPollOverTheSamePicture) {
  Start("ab");
  EXPECT_EQ(Poll(), std::nullopt);  // the program may be about to draw
  EXPECT_EQ(Poll(), std::nullopt);  // same picture: "a" is typed now
  EXPECT_EQ(Poll(), CharacterKey('a'));
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_EQ(Poll(), CharacterKey('b'));
}

TEST_F(HeadlessHostTest, NoKeyIsTypedWhileThePictureChangesBetweenPolls) {
  Start("a");
  for (std::uint8_t colour = 1; colour <= 5; ++colour) {
    Draw(colour);
    EXPECT_EQ(Poll(), std::nullopt);
  }
  EXPECT_EQ(Poll(), std::nullopt);  // the picture stood still since the last poll
  EXPECT_EQ(Poll(), CharacterKey('a'));
}

TEST_F(HeadlessHostTest, RewritingTheSamePixelsOnEveryPassIsFoundQuiet) {
  Start("a");
  // A loop that clears and redraws a glyph before every poll moves the generation each
  // time without changing what the picture shows.
  auto redraw = [&] {
    machine_->screen().ClearTextRows(1, 1);
    machine_->screen().DrawGlyph(1, 1, 'X', 12);
  };
  std::optional<Key> key;
  int polls = 0;
  while (!key && polls < 10) {
    redraw();
    key = Poll();
    ++polls;
  }
  EXPECT_EQ(key, CharacterKey('a'));
  EXPECT_LE(polls, 4);
}

TEST_F(HeadlessHostTest, ABlockingReadTypesAtOnce) {
  Start("ab");
  EXPECT_EQ(machine_->WaitKey(), CharacterKey('a'));
  EXPECT_EQ(Poll(), std::nullopt);  // a poll after a typed key starts afresh
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_EQ(Poll(), CharacterKey('b'));
}

TEST_F(HeadlessHostTest, AKeyTypedAheadWaitsWithTheOneBeforeIt) {
  Start("a<ahead>bc");
  EXPECT_EQ(machine_->WaitKey(), CharacterKey('a'));
  EXPECT_EQ(Poll(), CharacterKey('b'));
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_EQ(Poll(), CharacterKey('c'));
}

TEST_F(HeadlessHostTest, TheRunEndsOnlyAtASleepPointOnceTheScriptIsUsedUp) {
  Start("");
  EXPECT_EQ(Poll(), std::nullopt);
  Draw(3);
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_THROW(Poll(), platform::ProcessExit);
  Start("");
  EXPECT_THROW(machine_->WaitKey(), platform::ProcessExit);
}

TEST_F(HeadlessHostTest, ADumpShowsThePictureAtTheSleepPoint) {
  Start("<dump>a");
  EXPECT_EQ(Poll(), std::nullopt);
  machine_->screen().DrawGlyph(1, 1, 'Z', 15);  // drawn after the first empty poll
  EXPECT_EQ(Poll(), std::nullopt);
  EXPECT_TRUE(host_->text_dumps().empty());
  EXPECT_EQ(Poll(), std::nullopt);
  ASSERT_EQ(host_->text_dumps().size(), 1u);
  EXPECT_EQ(host_->text_dumps()[0].substr(host_->text_dumps()[0].find('\n') + 1, 1), "Z");
}

}  // namespace
}  // namespace wordloom::headless
