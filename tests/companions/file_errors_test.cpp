// One vocabulary of file errors for every companion command: the same fault is said the
// same way, whichever command meets it and however the file was named.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "history/state_home.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/shell_run.h"

namespace wordloom::companions {
namespace {

// The program's standard error for `arguments`, run in `dir`.
std::string ErrorsOf(const std::string& arguments, const testing::ScratchDirectory& dir,
                     const testing::ScratchStateHome& home) {
  return testing::RunProgram(
             {.arguments = arguments, .folder = dir.path(), .state_home = home.home(), .output_to = "/dev/null"})
      .err;
}

TEST(FileErrorVocabulary, TheSameFaultIsSaidAlikeByEveryCommand) {
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  const struct {
    std::string arguments;
    std::string said;
  } cases[] = {
      {"new 'nodir\\X'", "wordloom new: NODIR\\X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"import 'nodir\\X' QEB", "wordloom import: NODIR\\X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"solve nodir/X.CRP", "wordloom solve: nodir/X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"hint --apply nodir/X.CRP", "wordloom hint: nodir/X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"show nodir/X.CRP", "wordloom show: nodir/X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"nodir/X.CRP", "wordloom: nodir/X.CRP: no such folder (PATH NOT FOUND 76)\n"},
      {"check X.CRP", "wordloom check: X.CRP: no such file (FILE NOT FOUND 53)\n"},
      {"X.CRP", "wordloom: X.CRP: no such file (FILE NOT FOUND 53)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorsOf(c.arguments, dir, home), c.said) << c.arguments;
}

// A disk without a free inode is "too many files" for every command that makes a file:
// the puzzle, the lock of --apply, a dump, the history's folder.
TEST(FileErrorVocabulary, NoFreeInodeIs67ForEveryCommand) {
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  const std::string where = testing::ShellQuote(dir.path().string());
  if (testing::RunShell("mount -t tmpfs -o size=1m,nr_inodes=8 tmpfs " + where + " 2>&1").status != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  const std::string made = ErrorsOf("import A 'THE QUICK BROWN FOX'", dir, home);
  for (int n = 0; n < 20; ++n) {
    std::ofstream filler(dir.path() / ("f" + std::to_string(n)));
    if (!filler) break;
  }
  const std::string too_many = "no room for another file (no free inode) (TOO MANY FILES 67)";
  const struct {
    std::string arguments;
    std::string said;
  } cases[] = {
      {"new B", "wordloom new: B.CRP: " + too_many + "\n"},
      {"import C 'HELLO THERE'", "wordloom import: C.CRP: " + too_many + "\n"},
      {"hint --apply A.CRP",
       "wordloom hint: " + (dir.path() / "A.CRP.lock").string() + ": " + too_many + " (the lock of --apply)\n"},
      {"--headless --keys x --dump shot", "wordloom: cannot write shot.txt: " + too_many + "\n"},
      {"--headless --history-dir hist --keys 'xab<Esc>'",
       "wordloom: board history: cannot create hist: " + too_many + "\n"},
  };
  std::vector<std::string> said;
  for (const auto& c : cases) said.push_back(ErrorsOf(c.arguments, dir, home));
  EXPECT_EQ(testing::RunShell("umount " + where + " 2>&1").status, 0);
  EXPECT_EQ(made, "");
  for (std::size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i], cases[i].said) << cases[i].arguments;
}

// Standard input without end is read up to a bound, not until memory runs out.
TEST(FileErrorVocabulary, EndlessStandardInputIsRefused) {
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  const testing::ProgramRun run = testing::RunProgram({.arguments = "import Q -",
                                                       .folder = dir.path(),
                                                       .state_home = home.home(),
                                                       .input_from = "/dev/zero",
                                                       .errors_in_output = true});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "wordloom import: standard input: holds more than a board text (FILE ERROR 7)\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace wordloom::companions
