/*
 * Checks how edit mode answers each kind of key while the coded cells are filled in. A test queues
 * its keys with Type or Press, runs the mode once, then reads the board, the cursor box and the
 * bell count. The keys must be queued before the run, because the fake host ends it when the mode
 * asks for one more. So kOutOfKeys is the usual ending here, and only the Enter and Esc tests
 * expect another. The parameterised suites send a single key to a blank board with the cursor on
 * cell 1.
 */
#include "modes/edit_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "modes/mode_fixture.h"

namespace wordloom::modes {
namespace {

namespace scan = platform::scan;
using platform::CharacterKey;
using platform::ExtendedKey;
using platform::Key;

class EditModeTest : public testing::ModeTest {
 protected:
  Ended RunEdit() { return Run(RunEditMode); }
};

// Control codes and the high code 0x82 are stored like letters, and "Q" keeps its case. Nine keys
// fill cells 1 to 9, which leaves the cursor on 10.
TEST_F(EditModeTest, StoresEveryCharacterExactlyAsTypedAndMovesRight) {
  Type("aQ7 q?");
  Press(CharacterKey(1));     // Ctrl-A
  Press(CharacterKey(26));    // Ctrl-Z
  Press(CharacterKey(0x82));  // typed with Alt on the keypad
  EXPECT_EQ(RunEdit(), Ended::kOutOfKeys);
  const char* expected[] = {"a", "Q", "7", " ", "q", "?", "\x01", "\x1a", "\x82"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(board().Cipher(i), expected[i - 1]) << "cell " << i;
  EXPECT_EQ(board().Cipher(10), " ");
  EXPECT_EQ(board().cursor.index, 10);
  // Edit mode never touches the guesses or the pool.
  for (int i = 1; i <= kBoardCells; ++i) EXPECT_EQ(board().Answer(i), " ");
  for (int k = 1; k <= board::kPoolSize; ++k)
    EXPECT_EQ(board().Pool(k), std::string(1, static_cast<char>('a' + k - 1)));
  EXPECT_EQ(host_.bells, 0);
}

TEST_F(EditModeTest, BackspaceMovesLeftWithoutErasing) {
  Type("ab");
  // Backspace is character code 8, so it needs CharacterKey; the other Press overload takes scan
  // codes of extended keys. Two steps back from cell 3 reach cell 1, where c replaces a.
  Press(CharacterKey(8));
  Press(CharacterKey(8));
  Type("c");
  EXPECT_EQ(RunEdit(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Cipher(1), "c");
  EXPECT_EQ(board().Cipher(2), "b");
  EXPECT_EQ(board().cursor.index, 2);
}

TEST_F(EditModeTest, DeleteEmptiesEveryCipherCellAndKeepsTheGuesses) {
  board().Answer(7) = "e";
  Type("xyz");
  Press(scan::kDelete);
  EXPECT_EQ(RunEdit(), Ended::kOutOfKeys);
  // Delete leaves empty strings, not the spaces the fixture starts with, so a cleared cell differs
  // from one that was never filled.
  for (int i = 1; i <= kBoardCells; ++i) EXPECT_EQ(board().Cipher(i), "") << "cell " << i;
  EXPECT_EQ(board().Answer(7), "e");
  EXPECT_EQ(board().Answer(8), " ");
  EXPECT_EQ(board().cursor, board::BoardCursor{});
  EXPECT_TRUE(BoxOnlyAt(1));
}

TEST_F(EditModeTest, HundredAndTwentyCharactersFillTheBoardAndTheNextOverwritesCell1) {
  for (int i = 0; i < 120; ++i) Type(std::string(1, static_cast<char>('A' + i % 26)));
  Type("z");
  EXPECT_EQ(RunEdit(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Cipher(1), "z");
  // Cell i got the character typed at count i - 1: cell 27 holds A again (26 % 26 = 0) and cell
  // 120 holds P (119 % 26 = 15).
  for (int i = 2; i <= 120; ++i)
    EXPECT_EQ(board().Cipher(i), std::string(1, static_cast<char>('A' + (i - 1) % 26)));
  EXPECT_EQ(board().cursor.index, 2);
}

TEST_F(EditModeTest, EnterReturnsWithTheCursorBoxErased) {
  Type("ab\r");
  EXPECT_EQ(RunEdit(), Ended::kReturned);
  EXPECT_TRUE(BoxOnlyAt(0));
  EXPECT_EQ(board().cursor.index, 3);  // kept; solve mode resets it on entry
}

TEST_F(EditModeTest, EscEndsTheProgramWithTheBoxErasedAndLaterKeysUnread) {
  // The literal is split because a hex escape takes in every hex digit after it, and c and d are
  // hex digits.
  Type(
      "ab\x1b"
      "cd");
  EXPECT_EQ(RunEdit(), Ended::kProgramEnd);
  EXPECT_EQ(exit_status_, 0);
  EXPECT_TRUE(BoxOnlyAt(0));
  EXPECT_EQ(board().Cipher(3), " ");
  EXPECT_EQ(host_.keys.size(), 2u);
}

// ---- Keys without a meaning ----

struct BellCase {
  const char* name;
  Key key;
};

// ModeTest already derives from the gtest Test class, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class EditModeBellTest : public testing::ModeTest, public ::testing::WithParamInterface<BellCase> {};

TEST_P(EditModeBellTest, SoundsTheBellAndChangesNothing) {
  Press(GetParam().key);
  EXPECT_EQ(Run(RunEditMode), Ended::kOutOfKeys);
  EXPECT_EQ(host_.bells, 1);
  for (int i = 1; i <= kBoardCells; ++i) ASSERT_EQ(board().Cipher(i), " ") << "cell " << i;
  EXPECT_EQ(board().cursor, board::BoardCursor{});
  EXPECT_TRUE(BoxOnlyAt(1));
}

// Tab is a character key, yet it rings instead of being stored like codes 1 and 26. The names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditModeBellTest,
    ::testing::Values(BellCase{"Tab", CharacterKey(9)}, BellCase{"F2", ExtendedKey(scan::kF2)},
                      BellCase{"F7", ExtendedKey(scan::kF7)}, BellCase{"F10", ExtendedKey(68)},
                      BellCase{"F11", ExtendedKey(133)}, BellCase{"ShiftF1", ExtendedKey(84)},
                      BellCase{"AltF1", ExtendedKey(104)}, BellCase{"Home", ExtendedKey(scan::kHome)},
                      BellCase{"End", ExtendedKey(scan::kEnd)}, BellCase{"PageUp", ExtendedKey(scan::kPageUp)},
                      BellCase{"PageDown", ExtendedKey(scan::kPageDown)},
                      BellCase{"Insert", ExtendedKey(scan::kInsert)},
                      BellCase{"ShiftTab", ExtendedKey(scan::kShiftTab)},
                      BellCase{"CtrlLeft", ExtendedKey(scan::kCtrlLeft)}, BellCase{"AltX", ExtendedKey(45)}),
    [](const ::testing::TestParamInfo<BellCase>& row) { return std::string(row.param.name); });

// ---- Cursor keys ----

struct MoveCase {
  const char* name;
  Key key;
  int to_index;
};

class EditModeMoveTest : public testing::ModeTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditModeMoveTest, MovesTheCursorFromCell1AndMovesTheBox) {
  Press(GetParam().key);
  EXPECT_EQ(Run(RunEditMode), Ended::kOutOfKeys);
  EXPECT_EQ(board().cursor.index, GetParam().to_index);
  EXPECT_TRUE(BoxOnlyAt(GetParam().to_index));
  EXPECT_EQ(host_.bells, 0);
  for (int i = 1; i <= kBoardCells; ++i) ASSERT_EQ(board().Cipher(i), " ") << "cell " << i;
}

// The board has 20 cells to a row and wraps at its edges: Down gives 1 + 20 = 21, Up goes to the
// bottom row at 5 * 20 + 1 = 101, and Left goes to the last cell.
INSTANTIATE_TEST_SUITE_P(Keys, EditModeMoveTest,
                         ::testing::Values(MoveCase{"Right", ExtendedKey(scan::kRight), 2},
                                           MoveCase{"Left", ExtendedKey(scan::kLeft), 120},
                                           MoveCase{"Backspace", CharacterKey(8), 120},
                                           MoveCase{"Down", ExtendedKey(scan::kDown), 21},
                                           MoveCase{"Up", ExtendedKey(scan::kUp), 101}),
                         [](const ::testing::TestParamInfo<MoveCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace wordloom::modes
