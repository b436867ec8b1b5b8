// `wordloom --resume[=N]` and `wordloom --history` as a user calls them, on the real
// binary's headless run, with a state folder and a history folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "history/state_home.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/shell_run.h"

namespace wordloom {
namespace {

using testing::ScratchDirectory;
using testing::ScratchStateHome;

using Result = testing::ProgramRun;

class ResumeTest : public ::testing::Test {
 protected:
  // Runs the program with the test's history folder (--history-dir), or with none but
  // the state folder's.
  Result Run(const std::string& arguments, bool own_history = true) {
    const std::string history = own_history ? "--history-dir " + testing::ShellQuote(history_.path().string()) + " "
                                            : "";
    return testing::RunProgram({.arguments = history + arguments,
                                .folder = puzzles_.path(),
                                .state_home = home_.home(),
                                .prefix = "TZ=UTC"});
  }
  // Runs the keys headless and returns text row `row` of the final screen.
  std::string RowAfter(const std::string& arguments, int row, bool own_history = true) {
    const Result run = Run(arguments, own_history);
    EXPECT_EQ(run.status, 0) << run.err;
    return testing::TextRows(run.out).at(static_cast<std::size_t>(row - 1));
  }

  // The names in the test's history folder, sorted.
  std::vector<std::string> HistoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(history_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchStateHome home_;
  ScratchDirectory history_;
  ScratchDirectory puzzles_;
};

// After the title, a key more: the main loop's poll, then edit mode draws the board.
constexpr const char* kShowBoard = "--headless --keys 'x<Down>'";

TEST_F(ResumeTest, AfterEscTheBoardComesBack) {
  ASSERT_EQ(Run("--headless --keys 'xgur fnynq<Enter>t<Esc>'").status, 0);
  EXPECT_EQ(RowAfter(std::string("--resume ") + kShowBoard, 6).substr(10, 9), "GUR FNYNQ");
  EXPECT_EQ(RowAfter(std::string("--resume ") + kShowBoard, 5).substr(10, 9), "T        ");
  // Without --resume the board starts empty, as always.
  EXPECT_EQ(RowAfter(kShowBoard, 6).substr(10, 9), "         ");
}

TEST_F(ResumeTest, ResumeTwoBringsBackTheBoardFromBeforeDelete) {
  ASSERT_EQ(Run("--headless --keys 'xgur fnynq<Del>zbeR<Esc>'").status, 0);
  EXPECT_EQ(RowAfter(std::string("--resume=1 ") + kShowBoard, 6).substr(10, 9), "ZBER     ");
  EXPECT_EQ(RowAfter(std::string("--resume=2 ") + kShowBoard, 6).substr(10, 9), "GUR FNYNQ");
  // That run ended with the old board: it is the newest entry now.
  EXPECT_EQ(RowAfter(std::string("--resume ") + kShowBoard, 6).substr(10, 9), "GUR FNYNQ");
}

TEST_F(ResumeTest, ResumedBoardHasItsPoolRebuilt) {
  ASSERT_EQ(Run("--headless --keys 'xab<Enter>t<Right>h<Esc>'").status, 0);
  // Edit mode draws the panel only after the menu: F1 and out again.
  const Result run = Run("--resume --headless --keys 'x<F1>k<Down>'");
  const auto rows = testing::TextRows(run.out);
  EXPECT_EQ(rows[9].substr(0, 8), "  G     ");   // G and H: H is taken
  EXPECT_EQ(rows[15].substr(0, 8), "  S     ");  // S and T: T is taken
}

TEST_F(ResumeTest, EntryBeyondTheHistoryIsAnErrorBeforeAnyScreen) {
  ASSERT_EQ(Run("--headless --keys 'xab<Esc>'").status, 0);
  const Result run = Run(std::string("--resume=2 ") + kShowBoard);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "wordloom: --resume=2: the board history holds 1 board\n");
}

TEST_F(ResumeTest, EntryNumberMustBeAWholeNumberFromOne) {
  for (const char* bad : {"--resume=0", "--resume=-1", "--resume=x", "--resume=", "--resume=1x"}) {
    const Result run = Run(std::string(bad) + " " + kShowBoard);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
  }
}

TEST_F(ResumeTest, HistoryListsTheEntriesNewestFirst) {
  ASSERT_EQ(Run("--headless --keys 'xgur<Del>gur fnynq<Enter>t<Right>h<F1><Esc>'").status, 0);
  ASSERT_EQ(Run("--headless --keys 'xzr<Esc>'").status, 0);
  const Result run = Run("--history");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::regex line(R"((\d+)\t(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\t([^\t]*)\t([^\t]*)\t(\d+))");
  std::istringstream lines(run.out);
  std::vector<std::string> shown;
  for (std::string text; std::getline(lines, text);) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, line)) << text;
    shown.push_back(parts[1].str() + " " + parts[3].str() + " [" + parts[4].str() + "] " + parts[5].str());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1 end [ZR] 0", "2 end [GUR FNYNQ] 2", "3 delete [GUR] 0"}));
}

TEST_F(ResumeTest, HistoryShowsThirtyCharactersOfTheCodedText) {
  ASSERT_EQ(Run("--headless --keys 'xabcdefghijklmnopqrstuvwxyz0123456789<Esc>'").status, 0);
  const Result run = Run("--history");
  EXPECT_NE(run.out.find("\tABCDEFGHIJKLMNOPQRSTUVWXYZ0123\t0\n"), std::string::npos) << run.out;
}

// Puzzle files of a resumed board: an entry can be copied beside the puzzles and loaded.
TEST_F(ResumeTest, EntryCopiedBesideThePuzzlesLoadsWithF3) {
  ASSERT_EQ(Run("--headless --keys 'xgur<Esc>'").status, 0);
  std::vector<std::string> names;
  for (const auto& name : HistoryNames()) {
    if (name.ends_with("-end.crp")) names.push_back(name);
  }
  ASSERT_EQ(names.size(), 1u);
  std::ifstream in(history_.path() / names[0], std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  puzzles_.Write("OLD.CRP", bytes.str());
  EXPECT_EQ(RowAfter("--headless --keys 'x<F1><F3>old<Enter>kk<Down>'", 6).substr(10, 3), "GUR");
}

// The history is the user's: a scripted headless run neither writes nor takes in anything
// there unless it is given a folder of its own; it may read it to resume.
TEST_F(ResumeTest, HeadlessRunLeavesTheUsersHistoryAlone) {
  // Without a history folder of the state folder's, none is made.
  ASSERT_EQ(Run("--headless --keys 'xgur<Del>zbe<Esc>'", false).status, 0);
  EXPECT_FALSE(std::filesystem::exists(home_.home() / "wordloom" / "history"));
  EXPECT_EQ(Run("--history", false).out, "");

  // The user's history: an entry and the autosave of a program that is gone.
  std::filesystem::create_directories(home_.history());
  std::string board;
  for (int i = 0; i < 120; ++i) board += i == 0 ? "\"Q\"\r\n\" \"\r\n" : "\" \"\r\n\" \"\r\n";
  std::ofstream(home_.history() / "20240101-000000.000000-0000000001-0000000000-end.crp", std::ios::binary)
      << board;
  std::ofstream(home_.history() / "autosave-999999999.crp", std::ios::binary) << board;
  const auto before = home_.Names();
  ASSERT_EQ(Run("--headless --keys 'xgur<Del>zbe<Esc>'", false).status, 0);
  EXPECT_EQ(RowAfter(std::string("--resume=2 ") + kShowBoard, 6, false).substr(10, 3), "Q  ");
  EXPECT_EQ(home_.Names(), before);
  // Given a folder, the same run keeps its history there and there only.
  ASSERT_EQ(Run("--headless --keys 'xgur<Del>zbe<Esc>'").status, 0);
  EXPECT_EQ(home_.Names(), before);
  EXPECT_EQ(RowAfter(std::string("--resume=2 ") + kShowBoard, 6).substr(10, 3), "GUR");
}

}  // namespace
}  // namespace wordloom
