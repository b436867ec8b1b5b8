// One vocabulary of file errors for every companion command: the same fault is said the
// same way, whichever command meets it and however the file was named.
#include <gtest/gtest.h>

#include <string>

#include "history/state_home.h"
#include "support/headless_run.h"
#include "support/shell_run.h"

namespace wordloom::companions {
namespace {

// The program's standard error for `arguments`, run in `dir`.
std::string ErrorsOf(const std::string& arguments, const testing::ScratchDirectory& dir,
                     const testing::ScratchStateHome& home) {
  return testing::RunShell("cd " + testing::ShellQuote(dir.path().string()) + " && XDG_STATE_HOME=" +
                           testing::ShellQuote(home.home().string()) + " " + WORDLOOM_BINARY + " " + arguments +
                           " 2>&1 >/dev/null </dev/null")
      .output;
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

// Standard input without end is read up to a bound, not until memory runs out.
TEST(FileErrorVocabulary, EndlessStandardInputIsRefused) {
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  const testing::ShellRun run = testing::RunShell(
      "cd " + testing::ShellQuote(dir.path().string()) + " && XDG_STATE_HOME=" +
      testing::ShellQuote(home.home().string()) + " " + WORDLOOM_BINARY + " import Q - 2>&1 </dev/zero");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "wordloom import: standard input: holds more than a board text (FILE ERROR 7)\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace wordloom::companions
