/*
 * Checks solve mode, where a typed guess is written to every cell that shares the coded letter
 * under the cursor. The tests follow three things that must stay in step: the answers, the pool of
 * unused letters and the screen. Each one sets up coded cells, and sometimes answers and pool
 * slots by hand, then queues keys and runs the mode until they are used up or the mode ends by
 * itself. Setting an answer directly does not take its letter from the pool, so a test that needs
 * both must blank the slot too. Entry puts the cursor back on cell 1, so keys always start from
 * there.
 */
#include "modes/solve_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "modes/mode_fixture.h"

namespace wordloom::modes {
namespace {

namespace scan = platform::scan;
using platform::CharacterKey;
using platform::ExtendedKey;
using platform::Key;
using testing::Padded;

class SolveModeTest : public testing::ModeTest {
 protected:
  Ended RunSolve() { return Run(RunSolveMode); }
  // Puts coded text into cells 1, 2, ... as edit mode would have stored it.
  void Code(std::string_view text) {
    // Cells count from 1 and the text from 0. Cells past the end of the text keep the fixture's
    // space and count as blank.
    for (std::size_t i = 0; i < text.size(); ++i)
      board().Cipher(static_cast<int>(i) + 1) = std::string(1, text[i]);
  }
};

TEST_F(SolveModeTest, GuessFillsTheCodedLetterEverywhereAndTakesItFromThePool) {
  Code("xyx");
  board().Cipher(120) = "x";
  Type("t");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  for (int i : {1, 3, 120}) EXPECT_EQ(board().Answer(i), "t") << "cell " << i;
  EXPECT_EQ(board().Answer(2), " ");
  EXPECT_EQ(board().Pool(20), " ");
  EXPECT_EQ(board().cursor.index, 1);      // the cursor does not move
  EXPECT_EQ(Row(5).substr(10, 3), "T T");  // the box's top edge runs under cell 1's T
  // Cell 120 is the last of the sixth board row. Answers are three text rows apart from row 5, so
  // it shows on row 5 + 3 * 5 = 20, in column 10 + 20 = 30.
  EXPECT_EQ(Row(20).substr(29, 1), "T");
  // The pool shows two letters a row from row 7, so slots 19 and 20 share row 7 + 18 / 2 = 16.
  // Letters are stored in lower case and shown as capitals.
  EXPECT_EQ(Row(16).substr(0, 8), "  S     ");  // S and T: T is taken
}

// The e already stands for y, so it may not stand for x as well. A refusal must leave both the
// answers and the pool as they were, and must put the text colour back to 15 after the marker is
// written in 12.
TEST_F(SolveModeTest, DuplicateIsRefusedWithTheMarkerUntilTheNextKey) {
  Code("xy");
  board().Answer(2) = "e";
  board().Pool(5) = " ";
  Type("e");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_EQ(board().Answer(2), "e");
  EXPECT_EQ(board().Pool(5), " ");
  EXPECT_EQ(Row(22).substr(0, 8), " DUP E  ");
  EXPECT_EQ(testing::CellColour(screen(), 22, 2), 12);
  EXPECT_EQ(testing::CellColour(screen(), 22, 6), 12);
  EXPECT_EQ(console_.text_colour(), 15);
  EXPECT_EQ(host_.bells, 0);
}

TEST_F(SolveModeTest, MarkerDisappearsAtTheNextKeyEvenAnArrow) {
  Code("xy");
  board().Answer(2) = "e";
  Type("e");
  // The key that clears the marker still does its own work: the box moves to cell 2.
  Press(scan::kRight);
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(Row(22).substr(0, 8), std::string(8, ' '));
  EXPECT_TRUE(BoxOnlyAt(2));
}

// The duplicate check does not leave out the cell under the cursor, so the second k is refused
// although it would change nothing.
TEST_F(SolveModeTest, TypingTheGuessALetterAlreadyHasIsADuplicate) {
  Code("x");
  Type("kk");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), "k");
  EXPECT_EQ(board().Pool(11), " ");  // not returned by the refused second k
  EXPECT_EQ(Row(22).substr(0, 6), " DUP K");
}

// Answers that hold a space are all over the board, so a space has to bypass the duplicate check.
// Erasing also hands the e back to pool slot 5, and the panel shows it again.
TEST_F(SolveModeTest, SpaceErasesTheGuessAndIsNeverADuplicate) {
  Code("xyx");
  Type("e ");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_EQ(board().Answer(3), " ");
  EXPECT_EQ(board().Pool(5), "e");
  EXPECT_EQ(Row(22).substr(0, 8), std::string(8, ' '));
  EXPECT_EQ(Row(9).substr(0, 8), "  E  F  ");
}

TEST_F(SolveModeTest, DeleteEmptiesEveryGuessRefillsThePoolAndKeepsTheCode) {
  Code("abc");
  Press(scan::kRight);
  Type("q");
  Press(scan::kDelete);
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  // Cleared answers are empty strings, not spaces. The q typed on cell 2 had left slot 17, and the
  // refill puts it back on the panel.
  for (int i = 1; i <= kBoardCells; ++i) ASSERT_EQ(board().Answer(i), "") << "cell " << i;
  for (int k = 1; k <= board::kPoolSize; ++k)
    EXPECT_EQ(board().Pool(k), std::string(1, static_cast<char>('a' + k - 1)));
  EXPECT_EQ(board().Cipher(2), "b");
  EXPECT_EQ(board().cursor, board::BoardCursor{});
  EXPECT_TRUE(BoxOnlyAt(1));
  EXPECT_EQ(Row(15).substr(0, 8), "  Q  R  ");
}

struct SilentCase {
  const char* name;
  // A space and an empty string both count as blank; edit mode's Delete leaves the empty kind.
  std::string cipher;  // the cell under the cursor
  Key key;
};

class SolveModeBlankCellTest : public testing::ModeTest, public ::testing::WithParamInterface<SilentCase> {};

// Cell 2 already has the guess x, so the DuplicateOverSpace row would show the marker if
// duplicates were looked for before the blank cell was noticed.
TEST_P(SolveModeBlankCellTest, KeyOverABlankCodedCellDoesNothingAndStaysQuiet) {
  board().Cipher(1) = GetParam().cipher;
  board().Cipher(2) = "x";
  board().Answer(2) = "x";
  host_.keys.push_back(GetParam().key);
  EXPECT_EQ(Run(RunSolveMode), Ended::kOutOfKeys);
  EXPECT_EQ(host_.bells, 0);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_EQ(board().Answer(2), "x");
  EXPECT_EQ(Row(22).substr(0, 8), std::string(8, ' '));  // not even a duplicate
  for (int k = 1; k <= board::kPoolSize; ++k)
    EXPECT_EQ(board().Pool(k), std::string(1, static_cast<char>('a' + k - 1)));
}

INSTANTIATE_TEST_SUITE_P(Keys, SolveModeBlankCellTest,
                         ::testing::Values(SilentCase{"LetterOverSpace", " ", CharacterKey('t')},
                                           SilentCase{"LetterOverEmpty", "", CharacterKey('t')},
                                           SilentCase{"DuplicateOverSpace", " ", CharacterKey('x')},
                                           SilentCase{"F1OverSpace", " ", ExtendedKey(scan::kF1)},
                                           SilentCase{"HomeOverEmpty", "", ExtendedKey(scan::kHome)}),
                         [](const ::testing::TestParamInfo<SilentCase>& row) {
                           return std::string(row.param.name);
                         });

struct BellCase {
  const char* name;
  std::string cipher;
  Key key;
};

class SolveModeBellTest : public testing::ModeTest, public ::testing::WithParamInterface<BellCase> {};

TEST_P(SolveModeBellTest, SoundsTheBellAndChangesNothing) {
  board().Cipher(1) = GetParam().cipher;
  host_.keys.push_back(GetParam().key);
  EXPECT_EQ(Run(RunSolveMode), Ended::kOutOfKeys);
  EXPECT_EQ(host_.bells, 1);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_EQ(board().cursor, board::BoardCursor{});
  // F1 opens no menu: the solve-mode screen is still there.
  EXPECT_EQ(Row(2), Padded("            SOLVE CRYPTOGRAM"));
}

// F1 is silent over a blank cell but rings over a coded one, and a digit counts as coded. Tab
// rings over either, so it does not depend on the cell.
INSTANTIATE_TEST_SUITE_P(Keys, SolveModeBellTest,
                         ::testing::Values(BellCase{"F1OverCodedLetter", "x", ExtendedKey(scan::kF1)},
                                           BellCase{"F10OverCodedLetter", "x", ExtendedKey(68)},
                                           BellCase{"InsertOverDigit", "7", ExtendedKey(scan::kInsert)},
                                           BellCase{"AltXOverCodedLetter", "x", ExtendedKey(45)},
                                           BellCase{"TabOverCodedLetter", "x", CharacterKey(9)},
                                           BellCase{"TabOverBlank", " ", CharacterKey(9)}),
                         [](const ::testing::TestParamInfo<BellCase>& row) { return std::string(row.param.name); });

TEST_F(SolveModeTest, EnterReturnsWithTheBoxErased) {
  Press(scan::kDown);
  Type("\r");
  EXPECT_EQ(RunSolve(), Ended::kReturned);
  EXPECT_TRUE(BoxOnlyAt(0));
}

// Esc leaves with status 0, which Run tells apart from the fake host's 99. The t behind it is not
// read, so cell 1 keeps its space.
TEST_F(SolveModeTest, EscEndsTheProgram) {
  Code("x");
  Type(
      "\x1b"
      "t");
  EXPECT_EQ(RunSolve(), Ended::kProgramEnd);
  EXPECT_EQ(exit_status_, 0);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_TRUE(BoxOnlyAt(0));
}

// Entry has to clear what edit mode left on screen, here a menu hint at row 6, column 33, and draw
// the answers and pool as they stand, not as a fresh board.
TEST_F(SolveModeTest, EntryResetsTheCursorAndDrawsPanelAndAnswersOverEditModesScreen) {
  // Wherever edit mode left the cursor, solve mode starts at cell 1.
  for (int i = 0; i < 5; ++i) board().CursorRight();
  console_.SetTextCursor(6, 33);
  console_.WriteText("F1=Menu", false);
  board().Answer(21) = "w";
  board().Pool(23) = " ";
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().cursor, board::BoardCursor{});
  EXPECT_TRUE(BoxOnlyAt(1));
  EXPECT_EQ(Row(4).substr(0, 8), "Letters ");
  EXPECT_EQ(Row(5).substr(0, 8), "Not Used");
  EXPECT_EQ(Row(18).substr(0, 8), "     X  ");  // W taken, X keeps column 6
  EXPECT_EQ(Row(6).substr(32), std::string(8, ' '));
  EXPECT_EQ(Row(8).substr(10, 1), "W");
  EXPECT_EQ(Row(23), Padded("          Press ENTER to edit"));
  // Column 17 is the E of ENTER, which is picked out in colour 14; column 23 is back in the text
  // colour.
  EXPECT_EQ(testing::CellColour(screen(), 23, 17), 14);
  EXPECT_EQ(testing::CellColour(screen(), 23, 23), 15);
  EXPECT_EQ(testing::CellColour(screen(), 2, 13), 15);
  EXPECT_EQ(screen().Pixel(70, 100), 15);  // the frame in the answer colour
}

// The old guess "ab" returns whole to slot 1, the slot of its first letter. On the panel it takes
// two columns, which pushes B from column 6 to column 7.
TEST_F(SolveModeTest, LongerGuessFromALoadedBoardGoesBackIntoTheLetterBeforeIt) {
  Code("x");
  board().Answer(1) = "ab";
  Type("t");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Pool(1), "ab");
  EXPECT_EQ(board().Answer(1), "t");
  EXPECT_EQ(Row(7).substr(0, 8), "  AB  B ");
}

// The cursor is on cell 2, and only the b there goes back to the pool. The a and c are overwritten
// in cells 1 and 3 while their slots stay blank.
TEST_F(SolveModeTest, CellsOfOneCodedLetterWithDifferentGuessesAllTakeTheNewOne) {
  Code("xxx");
  board().Answer(1) = "a";
  board().Answer(2) = "b";
  board().Answer(3) = "c";
  board().Pool(1) = " ";
  board().Pool(2) = " ";
  board().Pool(3) = " ";
  Press(scan::kRight);
  Type("t");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  for (int i : {1, 2, 3}) EXPECT_EQ(board().Answer(i), "t") << "cell " << i;
  EXPECT_EQ(board().Pool(1), " ");
  EXPECT_EQ(board().Pool(2), "b");
  EXPECT_EQ(board().Pool(3), " ");
}

// The typed E is folded to e before the comparison, so it matches the answer in cell 2 and is
// refused.
TEST_F(SolveModeTest, TypedCapitalIsADuplicateOfItsLowerCaseTwin) {
  Code("xy");
  board().Answer(2) = "e";
  board().Pool(5) = " ";
  Type("E");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), " ");
  EXPECT_EQ(Row(22).substr(0, 8), " DUP E  ");
}

// A control code refused as a duplicate is shown as its glyph: Ctrl-L must not clear
// the screen, Ctrl-G must not ring.
TEST_F(SolveModeTest, DuplicateMarkerShowsAControlCodeAsItsGlyph) {
  Code("xyz");
  board().Answer(2) = "\x0c";
  board().Answer(3) = "\x07";
  Type("\x0c");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  // Rows read back as the codes whose glyphs the cells show: code 12 is ♀.
  EXPECT_EQ(Row(22).substr(0, 8), " DUP \x0c  ");
  EXPECT_EQ(Row(2).substr(12, 16), "SOLVE CRYPTOGRAM");
  // The board and screen carry over from the first run, which used up its key. Entry puts the
  // cursor on cell 1 again, whose answer is still blank, so code 7 meets its duplicate in cell 3.
  Type("\x07");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(Row(22).substr(0, 8), " DUP \x07  ");
  EXPECT_EQ(host_.bells, 0);
}

TEST_F(SolveModeTest, TypedCapitalIsStoredInLowerCaseAndLeavesThePool) {
  Code("xy");
  Type("T");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), "t");
  EXPECT_EQ(board().Pool(20), " ");
}

// A capital answer from a file stays apart: it is not a duplicate of a typed "t", and
// the pool keeps what it had for it.
TEST_F(SolveModeTest, LoadedCapitalAnswerStaysACapitalAndIsNoDuplicate) {
  // Folding applies to what is typed, not to answers already on the board, so t is compared with T
  // as it stands and both remain.
  Code("xy");
  board().Answer(2) = "T";
  Type("t");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), "t");
  EXPECT_EQ(board().Answer(2), "T");
  EXPECT_EQ(board().Pool(20), " ");
  EXPECT_EQ(Row(22).substr(0, 8), "        ");
}

// Coded "x" and "X" are one coded letter; only a to z fold, so é and É stay two.
TEST_F(SolveModeTest, GuessFillsTheCodedLetterInEitherCase) {
  // The t typed on cell 1 fills cells 1 and 2. Three steps right reach cell 4, where e fills code
  // 0x82 alone and leaves 0x90 in cell 5 without a guess.
  Code("xXy\x82\x90");
  Type("t");
  for (int i = 0; i < 3; ++i) Press(scan::kRight);
  Type("e");
  EXPECT_EQ(RunSolve(), Ended::kOutOfKeys);
  EXPECT_EQ(board().Answer(1), "t");
  EXPECT_EQ(board().Answer(2), "t");
  EXPECT_EQ(board().Answer(3), " ");
  EXPECT_EQ(board().Answer(4), "e");
  EXPECT_EQ(board().Answer(5), " ");
}

}  // namespace
}  // namespace wordloom::modes
