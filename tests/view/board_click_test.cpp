// A click on the board: the cell under a text cell, and the arrows that reach it.
#include "view/board_click.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_run.h"

namespace wordloom::view {
namespace {

using platform::Key;
namespace scan = platform::scan;

// The arrows as letters: U, D, L, R.
std::string Arrows(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text += key.scan == scan::kUp      ? 'U'
            : key.scan == scan::kDown  ? 'D'
            : key.scan == scan::kLeft  ? 'L'
            : key.scan == scan::kRight ? 'R'
                                       : '?';
    EXPECT_TRUE(key.extended());
  }
  return text;
}

TEST(BoardClick, FindsTheCellUnderACodedLetterOrItsAnswer) {
  // 0-based text rows: answers of board row r on 3r + 1, coded letters on 3r + 2;
  // board columns from text column 10 to 29.
  const struct {
    int row, column;
    std::optional<int> cell;
  } cases[] = {
      {5, 10, 1}, {4, 10, 1},  {5, 29, 20}, {8, 10, 21}, {20, 29, 120}, {19, 15, 106},
      {5, 9, {}}, {5, 30, {}}, {3, 10, {}}, {6, 10, {}}, {21, 10, {}},  {0, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(BoardCellAt(c.row, c.column), c.cell) << c.row << "," << c.column;
}

TEST(BoardClick, ReachesTheCellWithArrowsThatNeverWrap) {
  EXPECT_EQ(Arrows(CursorKeysTo(1, 1)), "");
  EXPECT_EQ(Arrows(CursorKeysTo(1, 23)), "DRR");
  EXPECT_EQ(Arrows(CursorKeysTo(120, 1)), "UUUUULLLLLLLLLLLLLLLLLLL");
  EXPECT_EQ(Arrows(CursorKeysTo(20, 21)), "DLLLLLLLLLLLLLLLLLLL");  // not one Right across the edge
  EXPECT_EQ(Arrows(CursorKeysTo(0, 5)), "");
}

// The headless presenter's path: a click in edit mode, then a character, lands where clicked,
// from wherever the cursor was, and a click off the board types nothing.
TEST(BoardClick, AClickMovesTheCursorInEditAndSolveMode) {
  testing::ScratchDirectory dir;
  const auto run = testing::RunScript(
      "xAB<click 21,30>Q<click 9,15>Z<click 2,2>Y<Enter><click 6,12>e<click 21,30>t", dir.path());
  const auto rows = testing::TextRows(run.final_dump());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[5].substr(10, 4), "AB  ");
  EXPECT_EQ(rows[8].substr(10, 6), "    ZY")
      << "Z where clicked, Y after it: the click off the board typed nothing";
  EXPECT_EQ(rows[20].substr(29, 1), "Q");
  EXPECT_EQ(rows[4].substr(10, 2), " E") << "the guess for B, clicked in solve mode";
  EXPECT_EQ(rows[19].substr(29, 1), "T");
}

}  // namespace
}  // namespace wordloom::view
