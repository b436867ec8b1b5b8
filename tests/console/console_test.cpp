/*
 * Drives the text console through a fake host and reads the results back from the simulated
 * screen, mostly as whole text rows or single pixels. The fixture stacks host, machine and
 * console, so text and drawing end up in the machine's screen, while keys and bells pass between
 * machine and host. Layout tests set the cursor, write an item and then check both the rows and
 * the cursor, because where an item ends decides where the next one goes. Error tests install a
 * handler on the same console, and keyboard tests feed keys through the host or straight into the
 * machine's buffer.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_errors.h"
#include "support/case_name.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace wordloom::console {
namespace {

using testing::Padded;
using testing::ScreenRow;

class ConsoleTest : public ::testing::Test {
 protected:
  // Every test starts in the working mode, which has 40 columns and 25 rows of 8 by 8 pixel cells.
  // The expected positions below depend on that.
  ConsoleTest() : machine_(host_, "/nonexistent"), console_(machine_) {
    console_.SetScreenMode(ScreenMode::kWorking);
  }
  const platform::Screen& screen() const { return machine_.screen(); }
  std::string Row(int row) const { return ScreenRow(screen(), row); }
  // Rows and columns count from 1. The column may be one past the row's width, such as 41, which
  // means that the row is full and the cursor has not moved on yet.
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(console_.cursor_row(), row);
    EXPECT_EQ(console_.cursor_column(), column);
  }

  // The order of these members matters: the machine is built on the host and the console on the
  // machine, and C++ constructs members in the order of declaration.
  testing::FakeHost host_;
  platform::Machine machine_;
  Console console_;
};

// The item fills columns 1 to 40 and leaves the cursor at column 41 without scrolling. The line
// end then scrolls once, taking "above" from row 23 to 22 and the item from 24 to 23. A wrap at
// the full row would add a second scroll.
TEST_F(ConsoleTest, FortyCharacterItemOnRow24WithLineEndScrollsOnce) {
  console_.SetTextCursor(23, 1);
  console_.WriteText("above", false);
  const std::string item(40, 'W');
  console_.SetTextCursor(24, 1);
  console_.WriteText(item, true);
  ExpectCursor(24, 1);
  EXPECT_EQ(Row(22), Padded("above"));
  EXPECT_EQ(Row(23), item);
  EXPECT_EQ(Row(24), Padded(""));
}

// An item is kept whole if it can be. Eight characters from column 33 end at 40 and fit; from
// column 34 they would end at 41, so the item starts in column 1 of the next row and nothing is
// left on row 7.
TEST_F(ConsoleTest, ItemFitsExactlyAtColumn33AndMovesWholeFrom34) {
  console_.SetTextCursor(4, 33);
  console_.WriteText("ESC=Quit", false);
  EXPECT_EQ(Row(4), Padded(std::string(32, ' ') + "ESC=Quit"));
  ExpectCursor(4, 41);

  console_.SetTextCursor(7, 34);
  console_.WriteText("ESC=Quit", false);
  EXPECT_EQ(Row(7), Padded(""));
  EXPECT_EQ(Row(8), Padded("ESC=Quit"));
  ExpectCursor(8, 9);
}

TEST_F(ConsoleTest, FullRowThenLineEndMovesDownOneRowOnly) {
  console_.SetTextCursor(3, 1);
  console_.WriteText(std::string(40, 'x'), true);
  ExpectCursor(4, 1);
}

// No row can hold 45 characters, yet the item still leaves its starting row first. It puts 40
// characters on row 3 and 5 on row 4, which leaves the cursor at column 6.
TEST_F(ConsoleTest, ItemLongerThanARowStartsInColumnOneAndRunsOn) {
  console_.SetTextCursor(2, 5);
  console_.WriteText(std::string(45, 'L'), false);
  EXPECT_EQ(Row(2), Padded(""));
  EXPECT_EQ(Row(3), std::string(40, 'L'));
  EXPECT_EQ(Row(4), Padded("LLLLL"));
  ExpectCursor(4, 6);
}

TEST_F(ConsoleTest, CharacterAfterAFullRowGoesToTheNextRow) {
  console_.SetTextCursor(5, 40);
  console_.WriteText("a", false);
  ExpectCursor(5, 41);
  console_.WriteText("b", false);  // a full row leaves no room: the item moves down first
  EXPECT_EQ(Row(5), Padded(std::string(39, ' ') + "a"));
  EXPECT_EQ(Row(6), Padded("b"));
}

// The text brings one blank after the equals sign and the number brings its own blank in the sign
// place, hence two blanks before the 5.
TEST_F(ConsoleTest, NumberFormatAfterErrorText) {
  console_.SetTextCursor(11, 15);
  console_.WriteText("ERROR = ", false);
  console_.WriteNumber(5, true);
  EXPECT_EQ(Row(11), Padded(std::string(14, ' ') + "ERROR =  5 "));
  ExpectCursor(12, 1);
}

struct NumberCase {
  int value;
  const char* text;
};
// Found by GoogleTest through argument-dependent lookup, so a case is printed by its value and not
// as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << "value " << testing::Spelled(std::to_string(c.value));
}
class NumberFormatTest : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFormatTest, SignPlaceDigitsAndTrailingBlank) {
  console_.SetTextCursor(1, 1);
  console_.WriteNumber(GetParam().value, false);
  EXPECT_EQ(Row(1), Padded(GetParam().text));
  // The trailing blank counts as written: "-32768 " has 7 characters and leaves the cursor at
  // column 8.
  EXPECT_EQ(console_.cursor_column(), 1 + static_cast<int>(std::string(GetParam().text).size()));
}

INSTANTIATE_TEST_SUITE_P(Values, NumberFormatTest,
                         ::testing::Values(NumberCase{0, " 0 "}, NumberCase{5, " 5 "}, NumberCase{61, " 61 "},
                                           NumberCase{-7, "-7 "}, NumberCase{32767, " 32767 "},
                                           NumberCase{-32768, "-32768 "}),
                         testing::PrintedName());

TEST_F(ConsoleTest, NumberItemMovesWholeToTheNextRow) {
  console_.SetTextCursor(1, 38);
  console_.WriteNumber(61, false);  // " 61 " is 4 characters; 3 columns are left
  EXPECT_EQ(Row(1), Padded(""));
  EXPECT_EQ(Row(2), Padded(" 61 "));
}

// Control codes inside written text: each case writes "A", the code, "B" from a start
// position and checks the rows and the cursor.
struct ControlCase {
  const char* name;
  int start_row, start_column;
  unsigned char code;
  int a_row;  // where the text ends up
  std::string row_a_text;
  // Equals a_row when the code stays on the row. Both text fields then hold the same full row.
  int b_row;
  std::string row_b_text;
  int end_row, end_column;
};

void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlCodeTest : public ConsoleTest, public ::testing::WithParamInterface<ControlCase> {};

// Tab stops lie at columns 1, 9, 17 and so on: an A in column 1 leaves the cursor at 2, the tab
// moves it to 9, B goes there and the cursor ends at 10. With "left" the cursor steps back onto
// the A, so B replaces it. "Up" and "down" keep the column, which puts B in column 2 of the other
// row.
TEST_P(ControlCodeTest, MovesTheCursorAsTheCodeSays) {
  const auto& c = GetParam();
  console_.SetTextCursor(c.start_row, c.start_column);
  std::string text = "A";
  text += static_cast<char>(c.code);
  text += "B";
  console_.WriteText(text, false);
  EXPECT_EQ(Row(c.a_row), Padded(c.row_a_text)) << c.name;
  EXPECT_EQ(Row(c.b_row), Padded(c.row_b_text)) << c.name;
  ExpectCursor(c.end_row, c.end_column);
}

INSTANTIATE_TEST_SUITE_P(Codes, ControlCodeTest,
                         ::testing::Values(ControlCase{"tab", 3, 1, 9, 3, "A       B", 3, "A       B", 3, 10},
                                           ControlCase{"tab at column 8 gives one blank", 3, 7, 9, 3, "      A B",
                                                       3, "      A B", 3, 10},
                                           ControlCase{"line feed", 3, 1, 10, 3, "A", 4, "B", 4, 2},
                                           ControlCase{"carriage return", 3, 1, 13, 3, "A", 4, "B", 4, 2},
                                           ControlCase{"home", 3, 5, 11, 3, "    A", 1, "B", 1, 2},
                                           ControlCase{"right", 3, 1, 28, 3, "A B", 3, "A B", 3, 4},
                                           ControlCase{"left", 3, 1, 29, 3, "B", 3, "B", 3, 2},
                                           ControlCase{"up", 3, 1, 30, 3, "A", 2, " B", 2, 3},
                                           ControlCase{"down", 3, 1, 31, 3, "A", 4, " B", 4, 3},
                                           ControlCase{"up on row 1 stays", 1, 1, 30, 1, "AB", 1, "AB", 1, 3},
                                           ControlCase{"down on row 24 stays", 24, 1, 31, 24, "AB", 24, "AB", 24, 3},
                                           ControlCase{"glyph code 1 is drawn", 3, 1, 1, 3,
                                                       "A\x01"
                                                       "B",
                                                       3,
                                                       "A\x01"
                                                       "B",
                                                       3, 4}),
                         testing::PrintedName());

// The step back crosses the row boundary to row 4, column 40. Writing Z there fills the last cell
// and leaves the cursor at 41.
TEST_F(ConsoleTest, LeftFromColumnOneGoesToColumn40OfThePreviousRow) {
  console_.SetTextCursor(5, 1);
  console_.WriteText(
      "\x1D"
      "Z",
      false);
  EXPECT_EQ(Row(4), Padded(std::string(39, ' ') + "Z"));
  ExpectCursor(4, 41);
}

// Column 40 and column 41 behave differently: the first still has room for a one-character item,
// the second is reached only by writing into the last cell.
TEST_F(ConsoleTest, RightFromColumn40GoesToTheNextRow) {
  console_.SetTextCursor(3, 40);
  console_.WriteText("\x1C", false);
  ExpectCursor(4, 1);
  console_.SetTextCursor(3, 40);
  console_.WriteText("A", false);
  // A full row leaves the cursor at column 41: the item fit moves the one-character
  // item to the next row first, and the code then moves one column right there.
  console_.WriteText("\x1C", false);
  ExpectCursor(4, 2);
}

// Moving right from the last cell of the text area neither scrolls nor enters row 25.
TEST_F(ConsoleTest, RightOnRow24AtColumn40Stays) {
  console_.SetTextCursor(24, 40);
  console_.WriteText("\x1C", false);
  ExpectCursor(24, 40);
}

// The form feed also homes the cursor, so the X of the same item lands in row 1, column 1.
// ClearScreen, in contrast, wipes row 25 too.
TEST_F(ConsoleTest, FormFeedClearsRows1To24ButNotRow25) {
  console_.SetTextCursor(25, 1);
  console_.WriteText("bottom", false);
  console_.SetTextCursor(10, 1);
  console_.WriteText(
      "middle\x0C"
      "X",
      false);
  EXPECT_EQ(Row(10), Padded(""));
  EXPECT_EQ(Row(1), Padded("X"));
  EXPECT_EQ(Row(25), Padded("bottom"));
  ExpectCursor(1, 2);
}

TEST_F(ConsoleTest, BellCodeSoundsAndLeavesNoMark) {
  console_.SetTextCursor(2, 1);
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  console_.WriteText(
      "a\x07"
      "b",
      false);
  EXPECT_EQ(Row(2), Padded("ab"));
  EXPECT_EQ(host_.bells, 1);
  EXPECT_EQ(machine_.bells(), 1);
}

// Row 25 lies outside the scrolling area. A line end there moves rows 1 to 24 up, leaves row 25 as
// it is and puts the cursor on the emptied row 24.
TEST_F(ConsoleTest, LineEndOnRow25ScrollsAndGoesToRow24) {
  console_.SetTextCursor(24, 1);
  console_.WriteText("last of area", false);
  console_.SetTextCursor(25, 1);
  console_.WriteText("row 25", true);
  ExpectCursor(24, 1);
  EXPECT_EQ(Row(23), Padded("last of area"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(25), Padded("row 25"));
}

TEST_F(ConsoleTest, ScrollMovesLinesDrawnInTheTextAreaToo) {
  // Row 24 begins at pixel row 23 * 8 = 184. Scrolling moves pixels and not stored characters, so
  // the line reappears 8 pixels higher, at 176.
  console_.DrawRectangle(0, 184, 319, 184, 3);  // a line across row 24
  console_.SetTextCursor(24, 1);
  console_.WriteText("", true);
  EXPECT_EQ(screen().Pixel(100, 176), 3);  // moved up one text row
  EXPECT_EQ(screen().Pixel(100, 184), 0);
}

// At column 40 an empty item must not trigger a move to the next row; only the line end does that.
TEST_F(ConsoleTest, EmptyItemWritesNothing) {
  console_.SetTextCursor(3, 40);
  console_.WriteText("", false);
  ExpectCursor(3, 40);
  console_.WriteText("", true);
  ExpectCursor(4, 1);
}

// The full block first lights all 64 pixels in colour 11. Any 11 left after the second write would
// mean that the new glyph was laid over the old one without clearing the cell.
TEST_F(ConsoleTest, GlyphTakesTextColourAndClearsTheRestOfTheCell) {
  console_.SetColour(11);
  console_.SetTextCursor(1, 1);
  console_.WriteText("\xDB", false);  // full block
  console_.SetColour(12);
  console_.SetTextCursor(1, 1);
  console_.WriteText("-", false);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto p = screen().Pixel(x, y);
      EXPECT_TRUE(p == 0 || p == 12);
      lit += p == 12;
    }
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 64);
}

TEST_F(ConsoleTest, RectangleCornersInEitherOrderAndErasing) {
  console_.DrawRectangle(250, 173, 70, 20, 3);
  const auto first = screen().pixels();
  console_.ClearScreen();
  console_.DrawRectangle(70, 20, 250, 173, 3);
  EXPECT_EQ(screen().pixels(), first);
  // Exactly the outline: corners and edges set, inside and outside not.
  EXPECT_EQ(screen().Pixel(70, 20), 3);
  EXPECT_EQ(screen().Pixel(250, 173), 3);
  EXPECT_EQ(screen().Pixel(160, 20), 3);
  EXPECT_EQ(screen().Pixel(70, 100), 3);
  EXPECT_EQ(screen().Pixel(71, 21), 0);
  EXPECT_EQ(screen().Pixel(69, 20), 0);
  EXPECT_EQ(screen().Pixel(251, 173), 0);
  int set = 0;
  for (auto p : screen().pixels()) set += p == 3;
  // Both corners are included, so the sides are 250 - 70 + 1 = 181 and 173 - 20 + 1 = 154 pixels
  // long. The four corners belong to two sides each and are subtracted once: 666 pixels.
  EXPECT_EQ(set, 2 * 181 + 2 * 154 - 4);

  // Drawing the same outline in colour 0 is how a rectangle is erased.
  console_.DrawRectangle(250, 173, 70, 20, 0);
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
}

// Edges are cut off at the screen border, not pulled in to it. All four sides of the first
// rectangle lie outside the 320 by 200 picture, so nothing shows; the second shows only parts of
// its left and top sides.
TEST_F(ConsoleTest, RectanglePixelsOffScreenAreSkipped) {
  console_.DrawRectangle(-5, -5, 400, 250, 9);
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
  console_.DrawRectangle(310, 190, 330, 210, 9);
  EXPECT_EQ(screen().Pixel(310, 195), 9);
  EXPECT_EQ(screen().Pixel(315, 190), 9);
}

TEST_F(ConsoleTest, ClearScreenClearsRow25AndHomesTheCursor) {
  console_.SetTextCursor(25, 3);
  console_.WriteText("x", false);
  console_.SetColour(9);
  console_.ClearScreen();
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
  ExpectCursor(1, 1);
  EXPECT_EQ(console_.text_colour(), 9);
}

TEST_F(ConsoleTest, SelectingTheActiveModeChangesNothing) {
  console_.SetColour(11);
  console_.SetTextCursor(7, 9);
  console_.WriteText("keep", false);
  const auto before = screen().pixels();
  console_.SetScreenMode(ScreenMode::kWorking);
  EXPECT_EQ(screen().pixels(), before);
  EXPECT_EQ(console_.text_colour(), 11);
  ExpectCursor(7, 13);
}

// A real change of mode discards the picture, cursor and colours. The colour 9 and the cursor
// behind column 80 set in document mode must not carry over, as that column does not exist in
// working mode.
TEST_F(ConsoleTest, SwitchingModesClearsAndResets) {
  console_.SetColour(11);
  console_.WriteText("text", false);
  console_.SetScreenMode(ScreenMode::kDocument);
  EXPECT_EQ(screen().geometry().width, 640);
  EXPECT_EQ(screen().geometry().height, 350);
  EXPECT_EQ(console_.columns(), 80);
  console_.SetColour(9);
  console_.SetTextCursor(25, 80);
  console_.WriteText("z", false);
  console_.SetScreenMode(ScreenMode::kWorking);
  EXPECT_EQ(screen().geometry().width, 320);
  EXPECT_EQ(console_.text_colour(), 15);
  EXPECT_EQ(screen().background(), 0);
  ExpectCursor(1, 1);
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
}

// Column 80 begins at x = 79 * 8 = 632 and row 25 at y = 24 * 14 = 336, so the block covers the
// screen's last cell. The two pixels just outside it stay dark.
TEST_F(ConsoleTest, DocumentModeCellsAreEightByFourteen) {
  console_.SetScreenMode(ScreenMode::kDocument);
  console_.SetTextCursor(25, 80);
  console_.WriteText("\xDB", false);
  EXPECT_EQ(screen().Pixel(632, 336), 15);
  EXPECT_EQ(screen().Pixel(639, 349), 15);
  EXPECT_EQ(screen().Pixel(631, 349), 0);
  EXPECT_EQ(screen().Pixel(632, 335), 0);
}

// ---- Errors ----

class ConsoleErrorTest : public ConsoleTest {
 protected:
  ConsoleErrorTest() {
    // Records the error and continues, so that one test can make several bad calls in a row.
    console_.SetErrorHandler([this] {
      errors_.push_back(console_.ErrorNumber());
      console_.ContinueAfterError();
    });
  }
  std::vector<int> errors_;
};

// Three bad colours, four bad cursor positions and one bad rectangle colour give the eight errors.
// Colours run from 0 to 15, rows from 1 to 25 and columns from 1 to 40. In SetColour(2, 16) the
// first value is valid, yet it is not applied either.
TEST_F(ConsoleErrorTest, OutOfRangeCallsRaiseFiveAndChangeNothing) {
  console_.SetColour(11);
  console_.SetTextCursor(3, 4);
  console_.SetColour(16);
  console_.SetColour(-1);
  console_.SetColour(2, 16);
  console_.SetTextCursor(0, 1);
  console_.SetTextCursor(26, 1);
  console_.SetTextCursor(1, 41);
  console_.SetTextCursor(1, 0);
  console_.DrawRectangle(0, 0, 10, 10, 16);
  EXPECT_EQ(errors_, std::vector<int>(8, 5));
  EXPECT_EQ(console_.text_colour(), 11);
  EXPECT_EQ(screen().background(), 0);
  ExpectCursor(3, 4);
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
}

// The second error is raised while the handler is still running, so it is not handed to the
// handler again, which would recurse without end. It leaves as a ProcessExit through the outer
// call.
TEST_F(ConsoleErrorTest, ErrorInsideTheHandlerEndsTheProgram) {
  console_.SetErrorHandler([this] { console_.SetColour(99); });
  EXPECT_THROW(console_.SetColour(42), platform::ProcessExit);
}

TEST_F(ConsoleErrorTest, HandlerThatEndsTheProgramEndsItWithStatusZero) {
  console_.SetErrorHandler([this] { console_.EndProgram(); });
  try {
    console_.SetTextCursor(0, 0);
    FAIL() << "the program did not end";
  } catch (const platform::ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

// ---- Keyboard ----

TEST_F(ConsoleTest, PollKeyGivesKeyStrings) {
  // The fake host hands over its next key only when a poll finds nothing waiting, which is why
  // empty results alternate with keys.
  host_.keys = {platform::ExtendedKey(83), platform::CharacterKey(8), platform::CharacterKey('q')};
  EXPECT_EQ(console_.PollKey(), "");  // nothing typed yet
  // The length is given because the string starts with NUL and would otherwise be empty. An
  // extended key is NUL followed by its scan code, here 83 or 0x53.
  EXPECT_EQ(console_.PollKey(), std::string("\0\x53", 2));
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(console_.PollKey(), "\x08");
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(console_.PollKey(), "q");
}

TEST_F(ConsoleTest, PollKeyDropsCtrlBreak) {
  host_.keys = {platform::CtrlBreakKey(), platform::CharacterKey('z')};
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(console_.PollKey(), "");  // the break, dropped, with nothing else waiting
  EXPECT_EQ(console_.PollKey(), "z");
}

// With both keys already in the buffer, one call drops the break and goes on to the k.
TEST_F(ConsoleTest, PollKeyAfterCtrlBreakTakesTheNextWaitingKey) {
  machine_.keyboard().Push(platform::CtrlBreakKey());
  machine_.keyboard().Push(platform::CharacterKey('k'));
  EXPECT_EQ(console_.PollKey(), "k");
}

TEST_F(ConsoleTest, WaitKeyGivesNulForExtendedKeysAndDropsTheScanCode) {
  host_.keys = {platform::ExtendedKey(65)};
  EXPECT_EQ(console_.WaitKey(), std::string(1, '\0'));
  host_.keys = {platform::CharacterKey('x')};
  // Empty, so no scan code was left behind by WaitKey. This poll also lets the x in for the next
  // one.
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(console_.PollKey(), "x");
  host_.keys = {platform::CtrlBreakKey()};
  // Unlike PollKey, WaitKey does not skip a break but returns NUL for it.
  EXPECT_EQ(console_.WaitKey(), std::string(1, '\0'));
}

TEST(TypeAheadBufferTest, HoldsFifteenKeysInOrder) {
  platform::TypeAheadBuffer buffer;
  for (int i = 0; i < 16; ++i) {
    // The sixteenth key is refused and overwrites nothing: the fifteen before it come out in
    // order, and then the buffer is empty.
    EXPECT_EQ(buffer.Push(platform::CharacterKey(static_cast<std::uint8_t>('a' + i))), i < 15);
  }
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.Take()->character, 'a' + i);
  EXPECT_FALSE(buffer.Take().has_value());
}

}  // namespace
}  // namespace wordloom::console
