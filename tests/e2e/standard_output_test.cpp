// Every command that prints, with standard output on a full disk (/dev/full): the failed
// write is an error, exit status 2 and one line on standard error, never a silent 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "board/board.h"
#include "companions/puzzle_bytes.h"
#include "history/history.h"
#include "history/state_home.h"
#include "support/headless_run.h"
#include "support/shell_run.h"

namespace wordloom {
namespace {

class FullOutputTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FullOutputTest, IsAnErrorWithOneLine) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  dir.Write("P.CRP", testing::PuzzleBytes("AOL JHA ZHA VU AOL THA"));
  // One entry for --history to list.
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) board.Cipher(i) = board.Answer(i) = " ";
  board.Cipher(1) = "Q";
  std::string error;
  ASSERT_TRUE(history::RecordEntry(board, "end", error)) << error;
  // Standard error to the pipe read here, standard output to the full device.
  const testing::ShellRun run = testing::RunShell(
      "cd " + testing::ShellQuote(dir.path().string()) + " && XDG_STATE_HOME=" +
      testing::ShellQuote(home.home().string()) + " " + WORDLOOM_BINARY + " " + GetParam() +
      " 2>&1 >/dev/full </dev/null");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "wordloom: cannot write standard output: the disk is full (DISK FULL 61)\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, FullOutputTest,
                         ::testing::Values("show P.CRP", "words XQQX --limit 1000", "--history", "import Q qeb",
                                           "new --seed 3", "check P.CRP", "hint P.CRP", "solve P.CRP", "--help",
                                           "--version", "--headless --keys x"),
                         [](const auto& param_info) {
                           std::string label;
                           for (const char c : std::string(param_info.param)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) label += c;
                           }
                           return label;
                         });

}  // namespace
}  // namespace wordloom
