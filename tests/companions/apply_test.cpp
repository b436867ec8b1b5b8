// hint --apply and solve --apply: they write a file only when a cell changes, only a file
// they can write back whole, never a read-only one, and never lose another run's letters.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "companions/puzzle_bytes.h"
#include "companions/solver_commands.h"
#include "files/puzzle_file.h"
#include "history/state_home.h"
#include "puzzles/board_text.h"
#include "puzzles/key_store.h"
#include "support/headless_run.h"
#include "support/program_run.h"

namespace wordloom::companions {
namespace {

using testing::PuzzleBytes;
using testing::PuzzleLine;

// "the cat sat on the mat" shifted by 7.
constexpr std::string_view kCoded = "AOL JHA ZHA VU AOL THA";
// Runs parallel to kCoded, character for character and blank for blank, so kPlain[i] is the right
// answer for cell i. ConcurrentRunsKeepEveryLetter indexes it that way; the two must keep the same
// length.
constexpr std::string_view kPlain = "the cat sat on the mat";

// The status starts at -1, which is neither the success (0) nor the refusal (2) that the tests
// expect.
struct Output {
  int status = -1;
  std::string out, err;
};

using Command = int (*)(const std::filesystem::path&, bool, std::ostream&, std::ostream&);

// The `true` is the apply flag. HintPuzzle and SolvePuzzle share the Command signature, so one
// helper can drive both.
Output Apply(Command command, const std::filesystem::path& file) {
  std::ostringstream out, err;
  Output result;
  result.status = command(file, true, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// A file replaced by renaming another over it gets a different inode, so comparing inodes shows a
// replacement even when the bytes are equal.
ino_t InodeOf(const std::filesystem::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return info.st_ino;
}

// Directory order is unspecified, so the names are sorted to be comparable with a fixed list.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plain text kept, so that hint and solve are exact and quick.
    std::string error;
    // The plain text is kept under the text taken from the laid-out cells, not under kCoded
    // itself. A fatal failure here keeps the test body from running.
    const auto cells = puzzles::LayOut(std::string(kCoded), error);
    ASSERT_TRUE(cells) << error;
    ASSERT_TRUE(puzzles::KeepPlainText(puzzles::TextOfCells(*cells), std::string(kPlain), error)) << error;
  }
  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
};

TEST_F(ApplyTest, AFileItCouldNotWriteBackWholeIsRefusedAndLeftAlone) {
  // Each cell takes two lines, cipher then answer, so a board of 120 cells has 240. One more pair
  // makes 121 cells; the short file's four lines make 2.
  const std::string board = PuzzleBytes(kCoded);
  const struct {
    const char* label;
    std::string bytes;
    std::string why;
  } cases[] = {
      {"121 pairs", board + PuzzleLine("Q") + PuzzleLine(" "), "holds more than a board of 120 cells"},
      {"a short file", PuzzleLine("A") + PuzzleLine(" ") + PuzzleLine("O") + PuzzleLine(" "),
       "holds 2 cells, not a whole board of 120 (240 lines)"},
  };
  for (const auto& c : cases) {
    for (const Command command : {&HintPuzzle, &SolvePuzzle}) {
      SCOPED_TRACE(c.label);
      // Written anew for each command, so the second starts from the same bytes whatever the first
      // did.
      dir.Write("P.CRP", c.bytes);
      const Output result = Apply(command, dir.path() / "P.CRP");
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find((dir.path() / "P.CRP").string() + ": " + c.why), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("--apply leaves it as it is"), std::string::npos) << result.err;
      EXPECT_EQ(dir.Read("P.CRP"), c.bytes);
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P.CRP"}) << "a lock or temporary file stayed";
    }
  }
}

TEST_F(ApplyTest, AFileWhoseCellsDoNotChangeIsNotWritten) {
  // Every letter guessed right, and lines ended by LF alone, which a rewrite would change.
  std::string bytes = PuzzleBytes(kCoded, kPlain);
  std::erase(bytes, '\r');
  dir.Write("P.CRP", bytes);
  const ino_t before = InodeOf(dir.path() / "P.CRP");
  const Output result = Apply(&SolvePuzzle, dir.path() / "P.CRP");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(dir.Read("P.CRP"), bytes);
  EXPECT_EQ(InodeOf(dir.path() / "P.CRP"), before) << "the file was replaced";
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P.CRP"});
}

TEST_F(ApplyTest, AChangeIsWrittenAndTheLockFileGoes) {
  dir.Write("P.CRP", PuzzleBytes(kCoded));
  const Output result = Apply(&HintPuzzle, dir.path() / "P.CRP");
  ASSERT_EQ(result.status, 0) << result.err;
  files::PuzzlePairs pairs;
  ASSERT_EQ(files::DecodePuzzle(dir.Read("P.CRP"), pairs), 0);
  int guessed = 0;
  // Counts cells, not letters: one guessed letter can fill several. The test asks only that
  // something was filled, not which letter was chosen.
  for (const auto& [cipher, answer] : pairs.pairs) guessed += answer != " " ? 1 : 0;
  EXPECT_GT(guessed, 0);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"P.CRP"});
}

TEST_F(ApplyTest, AReadOnlyFileIsRefusedWhoeverRuns) {
  const std::string bytes = PuzzleBytes(kCoded);
  dir.Write("P.CRP", bytes);
  // Root can open a file for writing in spite of mode 0444, so a refusal that also holds for root
  // has to come from looking at the mode, not from a failed open.
  ASSERT_EQ(::chmod((dir.path() / "P.CRP").c_str(), 0444), 0);
  for (const Command command : {&HintPuzzle, &SolvePuzzle}) {
    const Output result = Apply(command, dir.path() / "P.CRP");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "nothing is told as if it were applied";
    EXPECT_NE(result.err.find(": is read-only (FILE ACCESS ERROR 75)"), std::string::npos) << result.err;
    EXPECT_EQ(dir.Read("P.CRP"), bytes);
  }
}

TEST_F(ApplyTest, APipeIsRefusedAtOnce) {
  // Opening a pipe for reading normally blocks until a writer appears, and none does here; a
  // command that opened it that way would hang.
  ASSERT_EQ(::mkfifo((dir.path() / "P.CRP").c_str(), 0600), 0);
  const Output result = Apply(&HintPuzzle, dir.path() / "P.CRP");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("is a named pipe, not a puzzle file (FILE ACCESS ERROR 75)"), std::string::npos)
      << result.err;
}

// Several programs at once, each adding one letter: with the lock each reads what the one
// before wrote, so every letter is kept.
TEST_F(ApplyTest, ConcurrentRunsKeepEveryLetter) {
  dir.Write("P.CRP", PuzzleBytes(kCoded));
  // Must stay below 9, so that every run still finds a letter to add.
  constexpr int kRuns = 8;  // the text has 9 coded letters
  std::vector<testing::ProgramRun> runs(kRuns);
  {
    // The block ends the life of the jthreads, which joins them, so all programs have finished
    // before `runs` is read.
    std::vector<std::jthread> threads;
    for (auto& run : runs) {
      // Each thread writes its own element of `runs`, which has its full size from the start, so
      // no element moves and no lock is needed here.
      threads.emplace_back([&] {
        run = testing::RunProgram(
            {.arguments = "hint --apply P.CRP", .folder = dir.path(), .state_home = home.home()});
      });
    }
  }
  for (const auto& run : runs) EXPECT_EQ(run.status, 0) << run.err;
  files::PuzzlePairs pairs;
  ASSERT_EQ(files::DecodePuzzle(dir.Read("P.CRP"), pairs), 0);
  // A set, because a letter fills every cell it stands in: A occurs five times in kCoded but
  // counts once.
  std::set<std::string> guessed;
  for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
    const auto& [cipher, answer] = pairs.pairs[i];
    // Skipping blank answers also keeps the index in range: the board has 120 cells, kPlain only
    // 22 characters.
    if (answer == " ") continue;
    guessed.insert(cipher);
    EXPECT_EQ(answer, std::string(1, kPlain[i])) << "cell " << i + 1;
  }
  // Two runs that read the same state would overwrite each other's work, leaving fewer than 8
  // letters.
  EXPECT_EQ(guessed.size(), static_cast<std::size_t>(kRuns)) << "a letter was lost";
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"P.CRP"}));
}

}  // namespace
}  // namespace wordloom::companions
