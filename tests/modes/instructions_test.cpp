// The instructions screen and its documentation viewer, run on their own with keys
// handed in one at a time.
#include "modes/instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/program.h"
#include "console/console.h"
#include "platform/pc_keys.h"
#include "support/case_name.h"
#include "support/fake_host.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom::modes {
namespace {

using testing::Padded;
using testing::ScreenRow;

// Keeps a copy of the picture each time the program asks for a key, and how it asked.
class RecordingHost : public testing::FakeHost {
 public:
  struct Ask {
    bool waiting;  // a blocking read; else a poll that found nothing
    platform::Screen screen;
  };
  std::vector<Ask> asks;

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& buffer) override {
    asks.push_back({false, screen});
    FakeHost::KeyboardIdle(screen, buffer);
  }
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& buffer) override {
    asks.push_back({true, screen});
    FakeHost::AwaitKey(screen, buffer);
  }
};

const platform::Key kF7 = platform::ExtendedKey(platform::scan::kF7);

// The frame from (0, 22) to (319, 195) crosses row 3 and row 25 through the middle of
// their cells and runs down the first pixel column of column 1; no glyph has those
// shapes, so those cells read '?'. Its right edge is the last pixel column of column 40,
// which leaves those cells reading as blanks.
std::vector<std::string> InstructionsText(bool with_f7_line) {
  std::vector<std::string> rows(25, Padded("?"));
  rows[0] = Padded("");
  rows[1] = Padded("         WORDLOOM  INSTRUCTIONS");
  rows[2] = std::string(40, '?');
  rows[4] = Padded("? * Press ENTER to toggle between the");
  rows[5] = Padded("?   EDIT and ENTER modes.");
  rows[7] = Padded("? * Press DELETE to erase all entries");
  rows[8] = Padded("?   for that mode.");
  rows[10] = Padded("? * Press F1 for utilities menu.");
  rows[12] = Padded("? * Press ESC to quit - Return to DOS.");
  rows[14] = Padded("? * Use backspace and cursor keys");
  rows[15] = Padded("?   to select position.");
  if (with_f7_line) rows[19] = Padded("? * F7 = Display Documentation");
  rows[21] = Padded("? * Press any other key to begin -");
  rows[24] = std::string(40, '?');
  return rows;
}

std::vector<std::string> Rows(const platform::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRow(screen, row));
  return rows;
}

class InstructionsScreenTest : public ::testing::Test {
 protected:
  InstructionsScreenTest() : machine_(host_, scratch_.path()), console_(machine_), program_(console_) {
    console_.SetScreenMode(console::ScreenMode::kWorking);
    // Something on screen that the instructions must clear away.
    console_.SetTextCursor(1, 1);
    console_.WriteText("left over", false);
  }

  void Run(double flag, std::vector<platform::Key> keys) {
    program_.documentation_flag = flag;
    host_.keys.assign(keys.begin(), keys.end());
    RunInstructionsScreen(program_);
  }

  testing::ScratchDirectory scratch_;
  RecordingHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
};

class WithoutDocumentationTest : public InstructionsScreenTest, public ::testing::WithParamInterface<double> {};

TEST_P(WithoutDocumentationTest, ShowsNoF7LineAndAnyKeyEndsTheScreen) {
  scratch_.Write("WORDLOOM.DOC", "present, but the flag says otherwise");
  Run(GetParam(), {kF7, platform::CharacterKey('x')});
  // One blocking read, which F7 answers like any other key.
  ASSERT_EQ(host_.asks.size(), 1u);
  EXPECT_TRUE(host_.asks[0].waiting);
  EXPECT_EQ(Rows(host_.asks[0].screen), InstructionsText(false));
  EXPECT_EQ(host_.keys.size(), 1u);
  EXPECT_EQ(machine_.screen().mode(), platform::VideoMode::kWorking);
}

// Only 1 means that the documentation is there.
INSTANTIATE_TEST_SUITE_P(Flags, WithoutDocumentationTest, ::testing::Values(0.0, 2.0, 0.5),
                         ::wordloom::testing::PrintedName());

TEST_F(InstructionsScreenTest, DrawsInItsColours) {
  Run(1, {platform::CharacterKey('a')});
  ASSERT_FALSE(host_.asks.empty());
  const auto& screen = host_.asks[0].screen;
  EXPECT_EQ(testing::CellColour(screen, 2, 10), 13);   // the W of the heading
  EXPECT_EQ(testing::CellColour(screen, 5, 3), 11);    // the first asterisk
  EXPECT_EQ(testing::CellColour(screen, 20, 3), 11);   // the F7 line's asterisk
  EXPECT_EQ(testing::CellColour(screen, 22, 34), 11);  // the last dash
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool on_frame = ((y == 22 || y == 195) && x >= 0 && x <= 319) ||
                            ((x == 0 || x == 319) && y >= 22 && y <= 195);
      if (on_frame) {
        ASSERT_EQ(screen.Pixel(x, y), 3) << x << "," << y;
      } else {
        ASSERT_NE(screen.Pixel(x, y), 3) << x << "," << y;
      }
    }
  }
}

TEST_F(InstructionsScreenTest, WithDocumentationPollsAndOtherKeysEndTheScreenAtOnce) {
  for (const auto key : {platform::CharacterKey('a'), platform::ExtendedKey(platform::scan::kLeft),
                         platform::CharacterKey(platform::chr::kEnter)}) {
    host_.asks.clear();
    Run(1, {key, platform::CharacterKey('z')});
    ASSERT_EQ(host_.asks.size(), 1u);
    EXPECT_FALSE(host_.asks[0].waiting);  // polled, not waited for
    EXPECT_EQ(Rows(host_.asks[0].screen), InstructionsText(true));
    EXPECT_EQ(host_.keys.size(), 1u);  // the viewer did not take a key
    EXPECT_EQ(machine_.screen().mode(), platform::VideoMode::kWorking);
  }
}

std::vector<std::string> ViewerText(std::vector<std::string> top_rows) {
  std::vector<std::string> rows(25, Padded("", 80));
  for (std::size_t i = 0; i < top_rows.size(); ++i) rows[i] = Padded(top_rows[i], 80);
  rows[22] = Padded(std::string(25, ' ') + "Press any key to continue . . .", 80);
  return rows;
}

TEST_F(InstructionsScreenTest, F7ShowsTheDocumentAndTheKeyThatClosesItEndsTheScreen) {
  scratch_.Write("WORDLOOM.DOC", "WORDLOOM notes\r\n\r\nF7 shows this file.\r\n");
  Run(1, {kF7, platform::CharacterKey('x'), platform::CharacterKey('y')});
  ASSERT_EQ(host_.asks.size(), 2u);
  EXPECT_FALSE(host_.asks[0].waiting);
  EXPECT_TRUE(host_.asks[1].waiting);
  const auto& viewer = host_.asks[1].screen;
  EXPECT_EQ(viewer.mode(), platform::VideoMode::kDocument);
  EXPECT_EQ(Rows(viewer), ViewerText({"WORDLOOM notes", "", "F7 shows this file."}));
  EXPECT_EQ(testing::CellColour(viewer, 1, 1), 7);
  EXPECT_EQ(testing::CellColour(viewer, 23, 26), 15);
  EXPECT_EQ(viewer.cursor_row, 23);
  EXPECT_EQ(viewer.cursor_column, 57);
  // "x" closed the viewer and the screen; "y" is left for whoever reads next.
  EXPECT_EQ(host_.keys.size(), 1u);
  const auto& after = machine_.screen();
  EXPECT_EQ(after.mode(), platform::VideoMode::kWorking);
  EXPECT_EQ(after.text_colour, 15);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(after, row), Padded("")) << row;
}

TEST_F(InstructionsScreenTest, DocumentRemovedSinceStartUpShowsTheShellsReport) {
  Run(1, {kF7, platform::CharacterKey('x')});
  ASSERT_EQ(host_.asks.size(), 2u);
  const auto& viewer = host_.asks[1].screen;
  EXPECT_EQ(viewer.mode(), platform::VideoMode::kDocument);
  EXPECT_EQ(Rows(viewer), ViewerText({"File not found - WORDLOOM.DOC"}));
  EXPECT_EQ(machine_.screen().mode(), platform::VideoMode::kWorking);
  EXPECT_TRUE(host_.keys.empty());
}

}  // namespace
}  // namespace wordloom::modes
