// check, hint and solve on a puzzle whose plain text the program kept when it coded it.
#include <gtest/gtest.h>

#include <sstream>

#include "board/board.h"
#include "companions/puzzle_commands.h"
#include "companions/solver_commands.h"
#include "files/puzzle_file.h"
#include "history/state_home.h"
#include "puzzles/board_text.h"
#include "support/headless_run.h"

namespace wordloom::companions {
namespace {

constexpr std::string_view kPlain = "The cat, the hat.";

class TrueKeyCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ImportOptions options;
    options.target = {dir.path(), "P", false};
    options.text = std::string(kPlain);
    options.encode = true;
    options.seed = 8;
    ASSERT_EQ(ImportPuzzle(options, out, err), 0) << err.str();
    board = files::BoardOfFile(dir.Read("P.CRP"));
  }

  // The coded letter that stands for `plain` in the puzzle.
  char Coded(char plain) const {
    for (std::size_t i = 0; i < kPlain.size(); ++i) {
      if (kPlain[i] == plain || kPlain[i] == plain - 'a' + 'A') return board.Cipher(static_cast<int>(i) + 1)[0];
    }
    ADD_FAILURE() << plain << " is not in the text";
    return 0;
  }

  // Puts `guess` above every cell of the coded letter that stands for `plain`.
  void Guess(char plain, char guess) {
    const std::string coded(1, Coded(plain));
    for (int i = 1; i <= kBoardCells; ++i) {
      if (board.Cipher(i) == coded) board.Answer(i) = std::string(1, guess);
    }
    dir.Write("P.CRP", files::EncodePuzzle(board));
  }

  int Run(int (*command)(const std::filesystem::path&, std::ostream&, std::ostream&)) {
    out.str("");
    err.str("");
    return command(dir.path() / "P.CRP", out, err);
  }
  int Hint(bool apply = false) {
    out.str("");
    err.str("");
    return HintPuzzle(dir.path() / "P.CRP", apply, out, err);
  }

  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  board::Board board;
  std::ostringstream out, err;
};

TEST_F(TrueKeyCommands, CheckCountsCodedLettersGuessedRight) {
  // t stands in four cells, a in two: each counts once. h is guessed wrong.
  Guess('t', 't');
  Guess('a', 'a');
  Guess('h', 'x');
  EXPECT_EQ(Run(CheckPuzzle), 1);
  EXPECT_EQ(out.str(), "2 right, 1 wrong, 2 to go\n");
}

TEST_F(TrueKeyCommands, CheckSaysSolvedOnlyWhenEveryCodedLetterIsRight) {
  for (const char c : std::string("tha")) Guess(c, c);
  Guess('c', 'c');
  EXPECT_EQ(Run(CheckPuzzle), 1);
  EXPECT_EQ(out.str(), "4 right, 0 wrong, 1 to go\n");
  Guess('e', 'e');
  EXPECT_EQ(Run(CheckPuzzle), 0);
  EXPECT_EQ(out.str(), "Solved!\n");
}

TEST_F(TrueKeyCommands, HintFixesAWrongGuessFirst) {
  Guess('t', 't');
  Guess('c', 'o');
  EXPECT_EQ(Hint(), 0);
  EXPECT_EQ(out.str(), std::string(1, Coded('c')) + " = c\nreplaces your guess " + Coded('c') + " = o\n");
}

TEST_F(TrueKeyCommands, HintGivesTheMostFrequentLetterWithoutAGuess) {
  // t stands in four cells, h in three, e and a in two, c in one.
  EXPECT_EQ(Hint(), 0);
  EXPECT_EQ(out.str(), std::string(1, Coded('t')) + " = t\n");
}

TEST_F(TrueKeyCommands, HintAppliedReplacesTheWrongGuessInTheFile) {
  Guess('e', 'o');  // the more frequent wrong guess: the hint's letter
  Guess('c', 'e');  // wrong too, and holding the letter the hint gives e
  ASSERT_EQ(Hint(true), 0) << err.str();
  EXPECT_EQ(out.str(), std::string(1, Coded('e')) + " = e\nreplaces your guess " + Coded('e') + " = o\n");
  const board::Board after = files::BoardOfFile(dir.Read("P.CRP"));
  int replaced = 0, cleared = 0;
  for (int i = 1; i <= kBoardCells; ++i) {
    if (after.Cipher(i) == std::string(1, Coded('e'))) replaced += after.Answer(i) == "e";
    if (after.Cipher(i) == std::string(1, Coded('c'))) cleared += after.Answer(i) == " ";
  }
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(cleared, 1) << "a guess of the hint's letter elsewhere is wrong, and goes";
}

TEST_F(TrueKeyCommands, SolveGivesThePlainText) {
  EXPECT_EQ(Run([](const std::filesystem::path& file, std::ostream& o, std::ostream& e) {
              return SolvePuzzle(file, false, o, e);
            }),
            0);
  const std::string text = out.str();
  EXPECT_NE(text.find("the cat, the hat."), std::string::npos) << text;
  EXPECT_EQ(text.find('?'), std::string::npos) << "no letter is unsure: " << text;
}

}  // namespace
}  // namespace wordloom::companions
