// The moments at which the whole program takes entries into the board history.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/puzzle_file.h"
#include "history/entry_name.h"
#include "history/history_run.h"
#include "history/state_home.h"
#include "presenters/headless/headless_host.h"
#include "presenters/headless/key_script.h"

namespace wordloom::history {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::ScratchStateHome;

// One entry as a test reads it: its reason, and its coded and answer cells 1 to 4 as
// one text each (an empty cell as "_").
struct Taken {
  // The text tells a blank cell from an empty one: a cell holding a space gives " ", a cell
  // holding nothing gives "_".
  std::string reason, coded, answers;
  friend bool operator==(const Taken&, const Taken&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Taken& t) {
    return out << "{" << t.reason << ", " << t.coded << ", " << t.answers << "}";
  }
};

// Joins cells 1 to 4 of the answer row or of the coded row. Cells "c", "d" and two empty ones give
// "cd__", while "a", "b" and two spaces give "ab  ", so a cleared board and a blank one compare as
// different.
std::string FirstCells(const board::Board& board, bool answers) {
  std::string out;
  for (int i = 1; i <= 4; ++i) {
    const std::string& cell = answers ? board.Answer(i) : board.Cipher(i);
    out += cell.empty() ? "_" : cell;
  }
  return out;
}

// Reads back what a run left in the history folder. Names() is sorted and entry names start with
// their date and time, so name order is age order. Names that do not parse as entries are skipped
// here; leftover autosaves have to be checked apart.
std::vector<Taken> EntriesOldestFirst(const ScratchStateHome& home) {
  std::vector<Taken> out;
  for (const auto& name : home.Names()) {
    const auto parsed = ParseEntryName(name);
    if (!parsed) continue;
    // Binary mode hands the line ends to the board reader just as they are on disk.
    std::ifstream in(home.history() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const board::Board board = files::BoardOfFile(bytes.str());
    out.push_back({parsed->reason, FirstCells(board, false), FirstCells(board, true)});
  }
  return out;
}

// Runs the script in this process and returns the program's exit status. A ScratchStateHome must
// be alive before the call, since the history folder is found through XDG_STATE_HOME. A script
// that does not parse is recorded as a failure, but the run still goes ahead.
int RunWithHistoryOn(std::string_view script, const fs::path& directory) {
  const auto parsed = headless::ParseKeyScript(script);
  EXPECT_EQ(parsed.error, "");
  headless::HeadlessHost host(parsed.steps, "");
  return RunWithHistory(host, directory);
}

// A puzzle file whose cells 1 to 4 hold `coded` and every other cell " ".
std::string PuzzleOf(std::string_view coded) {
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    // Cells count from 1 and the text from 0. With "QRS", cell 3 takes coded[2], which is 'S', and
    // cell 4 is past the size of 3 and gets a space, so the first cells read "QRS ".
    board.Cipher(i) = i <= static_cast<int>(coded.size()) ? std::string(1, coded[static_cast<std::size_t>(i - 1)])
                                                          : " ";
    board.Answer(i) = " ";
  }
  return files::EncodePuzzle(board);
}

struct MomentCase {
  const char* label;
  std::string script;                                      // the title's key first
  std::vector<std::pair<std::string, std::string>> files;  // in the current directory
  // In "xab<Del>cd<Esc>" the delete entry holds the board from before the key, "ab  ", and the end
  // entry holds "cd__", because deleting leaves the untouched cells empty and not blank.
  std::vector<Taken> entries;                              // oldest first
};

class MomentTest : public ::testing::TestWithParam<MomentCase> {};

TEST_P(MomentTest, TakesTheEntriesOfItsMoments) {
  ScratchStateHome home;
  ScratchDirectory dir;
  for (const auto& [name, bytes] : GetParam().files) dir.Write(name, bytes);
  RunWithHistoryOn(GetParam().script, dir.path());
  // The whole list is compared, so an entry too many or in the wrong place fails just as a missing
  // one does.
  EXPECT_EQ(EntriesOldestFirst(home), GetParam().entries);
  // A program that ended leaves no autosave behind.
  for (const auto& name : home.Names())
    EXPECT_FALSE(ParseAutosaveName(name) || ParseOldAutosaveName(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MomentTest,
    ::testing::Values(
        MomentCase{"DeleteInEditMode", "xab<Del>cd<Esc>", {}, {{"delete", "ab  ", "    "}, {"end", "cd__", "    "}}},
        MomentCase{
            "DeleteInSolveMode", "xab<Enter>t<Del><Esc>", {}, {{"delete", "ab  ", "t   "}, {"end", "ab  ", "____"}}},
        MomentCase{"Load",
                   "xab<F1><F3>p<Enter>kk<Esc>",
                   {{"P.CRP", PuzzleOf("QRS")}},
                   {{"load", "ab  ", "    "}, {"end", "QRS ", "    "}}},
        MomentCase{"SaveOverAFile",
                   "xab<F1><F2>p<Enter>kk<Esc>",
                   {{"P.CRP", PuzzleOf("QRS")}},
                   {{"replaced P.CRP", "QRS ", "    "}, {"end", "ab  ", "    "}}},
        MomentCase{"SaveUnderANewName",
                   "xab<F1><F2>n<Enter>kk<Esc>",
                   {{"P.CRP", PuzzleOf("QRS")}},
                   {{"end", "ab  ", "    "}}},
        MomentCase{"DeleteFiles",
                   "xab<F1><F4>p<Enter>kk<Esc>",
                   {{"P.CRP", PuzzleOf("QRS")}},
                   {{"deleted P.CRP", "QRS ", "    "}, {"end", "ab  ", "    "}}},
        // Nothing on the board, nothing kept; the title is no board of the user's.
        MomentCase{"EmptyBoardAtTheEnd", "x<Esc>", {}, {}}, MomentCase{"EndOnTheTitle", "", {}, {}},
        MomentCase{"EscInSolveMode", "xab<Enter>t<Esc>", {}, {{"end", "ab  ", "t   "}}},
        MomentCase{"QTypedAhead", "xab<Enter><Enter><ahead>qb<Enter><Enter>", {}, {{"end", "bb  ", "    "}}},
        MomentCase{"CtrlCAtTheNamePrompt", "xab<F1><F2><C-c>k", {}, {{"end", "ab  ", "    "}}},
        MomentCase{"CtrlBreakAtTheNamePrompt", "xab<F1><F2><CtrlBreak>k", {}, {{"end", "ab  ", "    "}}},
        // The run ends from outside (the keys used up, as when the window is closed).
        MomentCase{"EndedFromOutside", "xab", {}, {{"end", "ab  ", "    "}}}),
    [](const ::testing::TestParamInfo<MomentCase>& param) { return std::string(param.param.label); });

TEST(DeleteMatchingMomentTest, EveryDeletedFileIsAnEntry) {
  ScratchStateHome home;
  ScratchDirectory dir;
  dir.Write("P.CRP", PuzzleOf("PP"));
  dir.Write("R.CRP", PuzzleOf("RR"));
  RunWithHistoryOn("xab<F1><F4>*<Enter>kk<Esc>", dir.path());
  auto entries = EntriesOldestFirst(home);
  // Fatal on purpose: the partial sort and the three indexed checks below need three entries.
  ASSERT_EQ(entries.size(), 3u);
  // The order in which the two files are deleted is left open, so just those two are sorted by
  // reason. The last entry stays out of the sort, which would otherwise hide an "end" that came
  // too early.
  std::sort(entries.begin(), entries.begin() + 2,
            [](const Taken& a, const Taken& b) { return a.reason < b.reason; });
  EXPECT_EQ(entries[0], (Taken{"deleted P.CRP", "PP  ", "    "}));
  EXPECT_EQ(entries[1], (Taken{"deleted R.CRP", "RR  ", "    "}));
  EXPECT_EQ(entries[2], (Taken{"end", "ab  ", "    "}));
}

// A history that cannot be written stops nothing: the program runs as always and says
// so once, on standard error, after the run.
TEST(UnwritableHistoryTest, ProgramGoesOnAndSaysSoOnce) {
  ScratchStateHome home;
  ScratchDirectory dir;
  // A plain file under this name makes it impossible to create the folder "wordloom/history" below
  // it.
  std::ofstream(home.home() / "wordloom") << "a file where the folder should be";
  std::ostringstream captured;
  // The run shares this process, so swapping the buffer of std::cerr catches its messages. The old
  // buffer goes back before the checks, and before `captured` is destroyed, or std::cerr would
  // point at a dead buffer.
  auto* const old = std::cerr.rdbuf(captured.rdbuf());
  const int status = RunWithHistoryOn("xab<Del>cd<F1><F2>s<Enter>kk<Esc>", dir.path());
  std::cerr.rdbuf(old);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "S.CRP"));
  const std::string said = captured.str();
  // rfind from position 0 can match at the start alone, which makes this a test for the prefix.
  EXPECT_EQ(said.rfind("wordloom: board history: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

// The state folder on a small file system of its own: full, or mounted read-only.
class MountedStateTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MountedStateTest, ProgramGoesOnAndSaysSoOnceAfterTheRun) {
  ScratchStateHome home;
  ScratchDirectory dir;
  const fs::path state = home.home() / "wordloom";
  fs::create_directories(state);
  // Gives the raw status of std::system, 0 on success, and hides the command's own complaints.
  const auto shell = [](const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); };
  if (shell("mount -t tmpfs -o size=64k,mode=0700 tmpfs '" + state.string() + "'") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  // Made while the disk still has room and is writable, so that what fails later is writing an
  // entry and not making the folder.
  fs::create_directory(state / "history");
  const std::string kind = GetParam();
  if (kind == "full") {
    // Asks for 64 blocks of 4 KiB, 256 KiB in all, on a disk of 64 KiB. dd is meant to run out of
    // room, so its status is ignored.
    shell("dd if=/dev/zero of='" + (state / "filler").string() + "' bs=4k count=64");
  } else {
    shell("mount -o remount,ro '" + state.string() + "'");
  }
  std::ostringstream captured;
  auto* const old = std::cerr.rdbuf(captured.rdbuf());
  // Two deletes and the end each call for an entry, so one line of output shows that repeated
  // failures are reported once.
  const int status = RunWithHistoryOn("xab<Del>cd<Enter>t<Del><F1><F2>s<Enter>kk<Esc>", dir.path());
  std::cerr.rdbuf(old);
  EXPECT_EQ(shell("umount '" + state.string() + "'"), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(EntriesOldestFirst(home).size(), 0u);
  const std::string said = captured.str();
  EXPECT_EQ(said.rfind("wordloom: board history: cannot write ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(States, MountedStateTest, ::testing::Values("full", "readonly"),
                         ::wordloom::testing::PrintedName());

}  // namespace
}  // namespace wordloom::history
