#include "app/board_view_source.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/fake_host.h"
#include "support/headless_run.h"

namespace wordloom::app {
namespace {

class BoardViewSourceTest : public ::testing::Test {
 protected:
  BoardViewSourceTest() : machine_(host_, scratch_.path()), console_(machine_), program_(console_) {}

  testing::ScratchDirectory scratch_;
  testing::FakeHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
  view::BoardView view_;
};

TEST(BoardCellChanges, GrowWhenACellIsTakenToChangeOrTheBoardIsAssignedNotWhenRead) {
  board::Board board;
  const std::uint64_t start = board.cell_changes();
  EXPECT_EQ(std::as_const(board).Cipher(3), "");
  EXPECT_EQ(std::as_const(board).Answer(3), "");
  EXPECT_EQ(board.cell_changes(), start) << "a read through a const board counted as a change";
  board.CursorRight();
  board.FillPool();
  EXPECT_EQ(board.cell_changes(), start) << "the cursor and the pool are no cells";
  board.Cipher(3) = "Q";
  const std::uint64_t after_cipher = board.cell_changes();
  EXPECT_GT(after_cipher, start);
  board.Answer(3) = "e";
  EXPECT_GT(board.cell_changes(), after_cipher);
  // A board assigned over this one, even one that never changed, is a change here.
  const std::uint64_t before_assignment = board.cell_changes();
  board = board::Board{};
  EXPECT_GT(board.cell_changes(), before_assignment);
}

TEST_F(BoardViewSourceTest, GivesTheSameViewAsTheFullComparisonAfterEachChange) {
  BoardViewSource source(program_);
  view::BoardView full;
  program_.board.Cipher(1) = "A";
  EXPECT_TRUE(source(view_)) << "the first look compares the cells";
  FillBoardView(program_, full);
  EXPECT_EQ(view_, full);
  // Nothing changed: nothing to report.
  EXPECT_FALSE(source(view_));

  // A cell, then the cursor alone, then a refused guess and a new screen.
  program_.board.Cipher(5) = "X";
  EXPECT_TRUE(source(view_));
  EXPECT_TRUE(FillBoardView(program_, full));
  EXPECT_EQ(view_, full);
  EXPECT_EQ(view_.cipher[4], "X");
  const std::uint64_t generation = view_.cells_generation;

  program_.board.CursorDown();
  EXPECT_TRUE(source(view_));
  EXPECT_EQ(view_.cursor, 21);
  EXPECT_EQ(view_.cells_generation, generation) << "a cursor move changed no cell";

  program_.refused_guess = "e";
  program_.screen = view::ProgramScreen::kSolve;
  EXPECT_TRUE(source(view_));
  EXPECT_EQ(view_.refused_guess, "e");
  EXPECT_EQ(view_.screen, view::ProgramScreen::kSolve);

  // A cell taken to change but left as it was: compared, and found the same.
  program_.board.Answer(7) = std::as_const(program_.board).Answer(7);
  EXPECT_FALSE(source(view_));
  EXPECT_EQ(view_.cells_generation, generation);

  // A whole board put in place, as a load does.
  board::Board loaded;
  loaded.Answer(120) = "z";
  program_.board = loaded;
  EXPECT_TRUE(source(view_));
  EXPECT_EQ(view_.answer[119], "z");
  EXPECT_EQ(view_.cipher[4], "") << "the loaded board has no cipher in cell 5";
  EXPECT_GT(view_.cells_generation, generation);
  EXPECT_TRUE(FillBoardView(program_, full));
  EXPECT_EQ(view_.cipher, full.cipher);
  EXPECT_EQ(view_.answer, full.answer);
}

}  // namespace
}  // namespace wordloom::app
