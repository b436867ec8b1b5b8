// The title screen and the main loop, run whole on the headless presenter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_run.h"

namespace wordloom {
namespace {

using testing::ColourRows;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::StateLine;
using testing::TextRows;

// The title screen: the title in white on the answer rows and light cyan on the cipher
// rows, the frame in light cyan and the cursor box in light red at cell 1. Cells that a
// line crosses read as the glyph that line makes, or '?': the frame's top edge runs
// through the middle of row 3 (a box-drawing line), its sides and bottom edge through
// no glyph's shape; the cursor box's top edge is the last pixel row of the empty answer
// cell 1 (an underscore) and its bar lies across the top of row 7.
const std::vector<std::string> kTitleText = {
    "                                        ", "                                        ",
    "        ?──────────────────────?        ", "        ?                      ?        ",
    "        ? _   C R Y P T O      ?        ", "        ?     C R Y P T O      ?        ",
    "        ? ?                    ?        ", "        ?     C R Y P T O      ?        ",
    "        ?     C R Y P T O      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?        PRESS         ?        ",
    "        ?        PRESS         ?        ", "        ?                      ?        ",
    "        ?    ENTER TO BEGIN    ?        ", "        ?    ENTER TO BEGIN    ?        ",
    "        ?                      ?        ", "        ?  F7 FOR INSTRUCTIONS ?        ",
    "        ?  F7 FOR INSTRUCTIONS ?        ", "        ????????????????????????        ",
    "                                        ", "                                        ",
    "                                        ",
};

const std::vector<std::string> kTitleColours = {
    "........................................", "........................................",
    "........?bbbbbbbbbbbbbbbbbbbbbb?........", "........?......................?........",
    "........?.c...f.f.f.f.f.f......?........", "........?.....b.b.b.b.b.b......?........",
    "........?.?....................?........", "........?.....f.f.f.f.f.f......?........",
    "........?.....b.b.b.b.b.b......?........", "........?......................?........",
    "........?......................?........", "........?......................?........",
    "........?......................?........", "........?........fffff.........?........",
    "........?........bbbbb.........?........", "........?......................?........",
    "........?....fffff.ff.fffff....?........", "........?....bbbbb.bb.bbbbb....?........",
    "........?......................?........", "........?..ff.fff.ffffffffffff.?........",
    "........?..bb.bbb.bbbbbbbbbbbb.?........", "........????????????????????????........",
    "........................................", "........................................",
    "........................................",
};

TEST(TitleScreenTest, ShowsTheTitleOnTheBoard) {
  ScratchDirectory dir;
  const auto run = RunScript("", dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(TextRows(run.final_dump()), kTitleText);
  EXPECT_EQ(ColourRows(run.final_dump()), kTitleColours);
  // Drawing the answer rows ends with a line end after row 20 and colour 15.
  EXPECT_EQ(StateLine(run.final_dump()), "mode 320x200 cursor 21,1 colour 15 background 0 bells 0");
}

TEST(TitleScreenTest, FrameAndCursorBoxPixels) {
  ScratchDirectory dir;
  const auto run = RunScript("", dir.path());
  const auto& s = run.final_screen;
  int frame = 0, box = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool on_frame = ((y == 20 || y == 173) && x >= 70 && x <= 250) ||
                            ((x == 70 || x == 250) && y >= 20 && y <= 173);
      const bool on_box = (x >= 79 && x <= 87 && (y == 39 || y == 47 || y == 48 || y == 49)) ||
                          ((x == 79 || x == 87) && y >= 39 && y <= 47);
      if (on_frame) {
        EXPECT_EQ(s.Pixel(x, y), 11) << x << "," << y;
        ++frame;
      }
      if (on_box) {
        EXPECT_EQ(s.Pixel(x, y), 12) << x << "," << y;
        ++box;
      }
      if (s.Pixel(x, y) == 12) {
        EXPECT_TRUE(on_box) << x << "," << y;
      }
    }
  EXPECT_EQ(frame, 2 * 181 + 2 * 154 - 4);
  EXPECT_EQ(box, 50);
}

TEST(TitleScreenTest, AnyKeyEmptiesTheBoardAndStartsEditMode) {
  ScratchDirectory dir;
  // "q" on the title is just the title key: it is consumed and stored nowhere. The
  // right arrow is there so that the run goes on into edit mode (it ends when the script
  // is used up and the program asks for a key, here the main loop's first poll).
  const auto run = RunScript("q<Right>", dir.path());
  const auto text = TextRows(run.final_dump());
  EXPECT_EQ(text[1], "         EDIT/ENTER  CRYPTOGRAM         ");
  EXPECT_EQ(text[22], "          Press ENTER to solve          ");
  // Every cell blank; the cursor box, now at cell 2, underlines the empty answer cell.
  EXPECT_EQ(text[4].substr(9, 22), "  _                   ");
  for (int row : {6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21}) {
    EXPECT_EQ(text[static_cast<std::size_t>(row - 1)].substr(9, 22), std::string(22, ' ')) << row;
  }
}

TEST(MainLoopTest, TwoEntersComeBackToEditModeAndTheProgramKeepsRunning) {
  ScratchDirectory dir;
  const auto run = RunScript("x<Enter><dump><Enter>a", dir.path());
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(TextRows(run.dumps[0])[1], "            SOLVE CRYPTOGRAM            ");
  const auto text = TextRows(run.final_dump());
  EXPECT_EQ(text[1], "         EDIT/ENTER  CRYPTOGRAM         ");
  EXPECT_EQ(text[5].substr(10, 1), "A");  // typed into cell 1 of the running program
}

// The key the main loop polls at the start of a pass, and where each run ends up.
struct PassKeyCase {
  const char* label;
  const char* script;
  const char* caption;  // row 2 of the final picture
  const char* cell_1;   // what cipher cell 1 shows
};

const char kEditCaption[] = "         EDIT/ENTER  CRYPTOGRAM         ";
const char kSolveCaption[] = "            SOLVE CRYPTOGRAM            ";

class MainLoopPassTest : public ::testing::TestWithParam<PassKeyCase> {};

TEST_P(MainLoopPassTest, OnlyALowerCaseQWaitingAtThePassStartEndsTheProgram) {
  ScratchDirectory dir;
  const auto run = RunScript(GetParam().script, dir.path());
  const auto text = TextRows(run.final_dump());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(text[1], GetParam().caption);
  EXPECT_EQ(text[5].substr(10, 1), GetParam().cell_1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainLoopPassTest,
    ::testing::Values(
        // The q waits in the buffer when solve mode returns; the main loop's poll takes it.
        // The next pass's edit mode (which takes the b) and solve mode still run and are
        // left with Enter; then the program ends, and the keys after that are never typed.
        PassKeyCase{"LowerCaseQTypedAhead", "x<Enter><Enter><ahead>qb<Enter><Enter>abc", kSolveCaption, "B"},
        // A capital Q is taken by the poll just the same, and then means nothing.
        PassKeyCase{"CapitalQTypedAhead", "x<Enter><Enter><ahead>Q<Enter><Enter>z", kEditCaption, "Z"},
        // Without <ahead> the q arrives only after the main loop's poll found nothing:
        // edit mode stores it in cell 1.
        PassKeyCase{"QTypedAfterThePoll", "x<Enter><Enter>q<Enter><Enter>", kEditCaption, "Q"}),
    [](const ::testing::TestParamInfo<PassKeyCase>& param) { return std::string(param.param.label); });

TEST(MainLoopTest, EscEndsTheProgramAtOnceLeavingThePicture) {
  ScratchDirectory dir;
  const auto run = RunScript("x<Esc>never typed", dir.path());
  EXPECT_EQ(run.status, 0);
  const auto text = TextRows(run.final_dump());
  EXPECT_EQ(text[1], kEditCaption);
  EXPECT_EQ(text[5].substr(10, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace wordloom
