// A board in groups of five in the running program: the panel gives the word lines up for
// the letter-statistics reading.
#include <gtest/gtest.h>

#include <string>

#include "companions/puzzle_bytes.h"
#include "support/headless_run.h"
#include "support/program_run.h"

namespace wordloom {
namespace {

TEST(GroupsHeadless, ThePanelShowsTheLetterStatisticsReading) {
  testing::ScratchDirectory dir;
  // "it is a truth universally acknowledged that a single man in possession of a good
  // fortune must be", each letter shifted by 7: 22 coded letters.
  dir.Write("P.CRP", testing::PuzzleBytes("PAPZH AYBAO BUPCL   YZHSS FHJRU VDSLK   NLKAO HAHZP UNSLT   "
                                          "HUPUW VZZLZ ZPVUV   MHNVV KMVYA BULTB   ZAIL"));
  const auto run = testing::RunProgram(
      {.arguments = "--headless --keys 'x<Enter>' --dump shot P.CRP", .folder = dir.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string panel = dir.Read("shot.panel.txt");
  EXPECT_EQ(panel.rfind("Guessed 0 of 22 letters\n", 0), 0u) << panel;
  const std::string tail =
      "\nIn groups of five: no words\nBy letter statistics:\n0 agree, 0 disagree\n22 to go\n\n"
      "Hint: click here\n";
  ASSERT_GE(panel.size(), tail.size());
  EXPECT_EQ(panel.substr(panel.size() - tail.size()), tail) << panel;
}

}  // namespace
}  // namespace wordloom
