/*
 * Drives the utilities menu and its directory listing with scripted keys on a machine whose drive
 * is a scratch folder, then checks the screens, the files and the board left behind. Keys are
 * queued before the menu runs, and the host keeps a picture of the screen at its waits for later
 * checks. File errors go through the console's error handler: with program_.file_operation_running
 * set it reports the error, takes a key and returns, otherwise it ends the program. The reported
 * code stays in missing_file_marker, which a later action must not mistake for its own result.
 */
#include "files/utilities_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/program_flow.h"
#include "presenters/headless/key_script.h"
#include "support/case_name.h"
#include "support/fake_host.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom::files {
namespace {

using testing::Padded;
using testing::ScreenRow;

using testing::WatchingHost;

// The menu on a machine of its own, with the program-wide error handler installed.
class UtilitiesMenuTest : public ::testing::Test {
 protected:
  UtilitiesMenuTest() : machine_(host_, scratch_.path()), console_(machine_), program_(console_) {
    console_.SetErrorHandler([this] { app::HandleProgramError(program_); });
    console_.SetScreenMode(console::ScreenMode::kWorking);
    for (int i = 1; i <= kBoardCells; ++i) {
      program_.board.Cipher(i) = " ";
      program_.board.Answer(i) = " ";
    }
    program_.board.Cipher(1) = "q";
    program_.board.Answer(1) = "e";
    // The pool is filled before its fifth place is blanked, as the other order would lose the gap.
    // ExpectBoardAsBuilt looks for that gap and for the "a" in place 1.
    program_.board.FillPool();
    program_.board.Pool(5) = " ";
  }

  // Appends to the keys still waiting, so a test can queue more after a run. Steps of the script
  // other than keys are dropped. A script that does not parse fails the test but only leaves this
  // helper: the test body goes on with no keys added.
  void Type(std::string_view script) {
    const auto parsed = headless::ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    for (const auto& step : parsed.steps) {
      if (const auto* key = std::get_if<headless::ScriptKey>(&step)) host_.keys.push_back(key->key);
    }
  }
  // Runs the menu on the keys typed; false when the program ended.
  bool RunMenu() {
    try {
      RunUtilitiesMenu(program_);
      return true;
    } catch (const platform::ProcessExit&) {
      return false;
    }
  }
  // Compares the whole row, blanks included, on the pictures taken at the waits, so a text that
  // was shown and later overwritten is still found.
  bool AnyWaitShows(int row, const std::string& text) const {
    return std::any_of(host_.waits.begin(), host_.waits.end(),
                       [&](const platform::Screen& s) { return ScreenRow(s, row) == text; });
  }
  // One level deep, with subfolders counted as names too. Comparing the whole set also catches a
  // stray temporary file.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  void ExpectBoardAsBuilt() const {
    EXPECT_EQ(program_.board.Cipher(1), "q");
    EXPECT_EQ(program_.board.Answer(1), "e");
    EXPECT_EQ(program_.board.Pool(5), " ");
    EXPECT_EQ(program_.board.Pool(1), "a");
  }

  // The order matters: members are built from the top down and destroyed in reverse, so the folder
  // and the host exist before the machine that is given them and outlive it.
  testing::ScratchDirectory scratch_;
  WatchingHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
};

// ---- The report of a file error ----

struct ReportCase {
  int number;
  const char* text;
};

// GoogleTest calls this to print a case, so a failure reads "error 53" rather than raw bytes.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << "error " << c.number; }

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class FileErrorReportTest : public UtilitiesMenuTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FileErrorReportTest, IsShownOverTheExtensionNoticeAndTheProgramGoesOn) {
  const auto& c = GetParam();
  // The notice can be longer than the report: "DISK FULL 61" has 12 characters against 16, so the
  // last four, CRP', would stay on the row unless they are blanked. The exact row comparison below
  // detects that.
  console_.SetTextCursor(15, 11);
  console_.WriteText("Extension '.CRP'", true);
  console_.SetTextCursor(16, 11);
  console_.WriteText("will be added.", true);
  // Marks a file action as under way; without it RaiseError would end in ProcessExit instead of
  // returning.
  program_.file_operation_running = true;
  Type("k");
  console_.RaiseError(c.number);  // returns: the program goes on
  EXPECT_EQ(ScreenRow(machine_.screen(), 15), Padded(std::string(10, ' ') + c.text));
  EXPECT_EQ(ScreenRow(machine_.screen(), 16), Padded("          Hit any key to retry"));
  EXPECT_EQ(testing::CellColour(machine_.screen(), 15, 11), 14);
  EXPECT_TRUE(host_.keys.empty()) << "one key is awaited";
  EXPECT_EQ(program_.missing_file_marker, "ERR" + std::to_string(c.number));
  EXPECT_EQ(program_.last_error_number, c.number);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FileErrorReportTest,
                         ::testing::Values(ReportCase{5, "ILLEGAL FUNCTION 5"}, ReportCase{53, "FILE NOT FOUND 53"},
                                           ReportCase{58, "FILE EXISTS 58"}, ReportCase{61, "DISK FULL 61"},
                                           ReportCase{62, "BAD FILE DATA 62"}, ReportCase{64, "BAD FILE NAME 64"},
                                           ReportCase{67, "TOO MANY FILES 67"}, ReportCase{68, "NO SUCH DRIVE 68"},
                                           ReportCase{70, "PERMISSION DENIED 70"},
                                           ReportCase{74, "CROSS-DISK RENAME 74"},
                                           ReportCase{75, "FILE ACCESS ERROR 75"},
                                           ReportCase{76, "PATH NOT FOUND 76"}, ReportCase{99, "FILE ERROR 99"}),
                         ::wordloom::testing::PrintedName());

TEST_F(UtilitiesMenuTest, ErrorOutsideAFileOperationStillEndsTheProgram) {
  // A failed save first, so that the menu has set and dropped its file-operation mark.
  Type("<F2>a+b<Enter>k<Esc>");
  ASSERT_TRUE(RunMenu());
  EXPECT_FALSE(program_.file_operation_running);
  // Shows that the save did fail, so the mark checked above was dropped after an error and not
  // after a success.
  EXPECT_EQ(program_.missing_file_marker, "ERR64");
  Type("k");
  EXPECT_THROW(console_.RaiseError(61), platform::ProcessExit);
  EXPECT_EQ(ScreenRow(machine_.screen(), 11), Padded("              ERROR =  61"));
  EXPECT_EQ(host_.keys.size(), 1u) << "no key is awaited";
}

// ---- Save ----

TEST_F(UtilitiesMenuTest, FullDiskKeepsTheOldFileAndTheBoard) {
  scratch_.Write("OLD.CRP", "\"o\"\r\n\"l\"\r\n");
  machine_.files().SetWriteLimitForTesting(100);
  Type("<F2>old<Enter>k<Esc>");
  ASSERT_TRUE(RunMenu());
  // Stops the test if there were fewer waits, because waits[4] would then be read past the end.
  ASSERT_GE(host_.waits.size(), 5u);
  // The wait after Enter is the report's.
  const auto& report = host_.waits[4];
  EXPECT_EQ(ScreenRow(report, 15), "        ? DISK FULL 61         ?        ");
  EXPECT_EQ(ScreenRow(report, 16), "        ? Hit any key to retry ?        ");
  EXPECT_FALSE(AnyWaitShows(15, "        ? Done! Press any key  ?        "));
  EXPECT_EQ(program_.missing_file_marker, "ERR61");
  EXPECT_EQ(scratch_.Read("OLD.CRP"), "\"o\"\r\n\"l\"\r\n");
  EXPECT_EQ(Files(), std::set<std::string>{"OLD.CRP"}) << "nothing left of the new content";
  ExpectBoardAsBuilt();
}

TEST_F(UtilitiesMenuTest, SaveIsReportedDoneWhateverAnEarlierActionLeftInTheMarker) {
  program_.missing_file_marker = "ERR53";
  Type("<F2>abc<Enter>k<Esc>");
  ASSERT_TRUE(RunMenu());
  EXPECT_TRUE(AnyWaitShows(15, "        ? Done! Press any key  ?        "));
  // The typed name comes out in capitals with the extension added: abc gives ABC.CRP.
  EXPECT_EQ(Files(), std::set<std::string>{"ABC.CRP"});
}

TEST_F(UtilitiesMenuTest, CancelledLoadStillClearsTheMarker) {
  program_.missing_file_marker = "ERR53";
  // Enter on an empty name gives up the load, so no report follows and the script holds no key for
  // one.
  Type("<F3><Enter><Esc>");
  ASSERT_TRUE(RunMenu());
  EXPECT_EQ(program_.missing_file_marker, "");
}

TEST_F(UtilitiesMenuTest, MenuReturnsWithTheScreenClearedAndTheCursorWhereItWas) {
  // Moved off its starting place, so that a menu which reset the cursor would be noticed.
  program_.board.CursorRight();
  const auto cursor = program_.board.cursor;
  Type("<F3>nope<Enter>k<Esc>");
  ASSERT_TRUE(RunMenu());
  // ASSERT ends the test at the first lit pixel instead of reporting each one.
  for (auto p : machine_.screen().pixels()) ASSERT_EQ(p, 0);
  EXPECT_EQ(program_.board.cursor, cursor);
  ExpectBoardAsBuilt();
}

// ---- The directory listing ----

class DirectoryListingTest : public UtilitiesMenuTest {
 protected:
  // The 18-character entries on rows first..last, in any order.
  std::set<std::string> EntriesOn(int first, int last, int per_row) const {
    // Rows are cut into fields of 18 columns: two take 36 of 40, four take 72 of 80, and the rest
    // of the row is ignored. A set fits because a folder's order is not fixed, but two equal
    // entries would count once.
    std::set<std::string> entries;
    for (int row = first; row <= last; ++row) {
      const std::string text = ScreenRow(machine_.screen(), row);
      for (int i = 0; i < per_row; ++i) {
        const std::string entry = text.substr(static_cast<std::size_t>(18 * i), 18);
        if (entry != std::string(18, ' ')) entries.insert(entry);
      }
    }
    return entries;
  }
};

TEST_F(DirectoryListingTest, EntriesShowNameExtensionAndDirectories) {
  scratch_.Write("a.crp", "");
  scratch_.Write("NOEXT", "");
  scratch_.Write(".hidden", "");
  std::filesystem::create_directory(scratch_.path() / "SUB");
  console_.SetTextCursor(3, 1);
  PrintDirectoryListing(program_, "*.*");
  EXPECT_EQ(ScreenRow(machine_.screen(), 3).substr(0, 3), "C:\\");
  // An entry is 8 columns of name, 4 for the dot and extension, and 6 that are blank or hold
  // <DIR>. The file .hidden is expected to be left out.
  EXPECT_EQ(EntriesOn(4, 5, 2),
            (std::set<std::string>{"A       .CRP      ", "NOEXT             ", "SUB         <DIR> "}));
  // Three entries at two a row leave the rest of row 5 empty: 40 - 18 = 22 blanks.
  EXPECT_EQ(ScreenRow(machine_.screen(), 5).substr(18), std::string(22, ' '));
  EXPECT_TRUE(std::regex_match(ScreenRow(machine_.screen(), 6), std::regex(" [0-9]+ Bytes free *")));
  EXPECT_EQ(console_.cursor_row(), 7);
  EXPECT_EQ(console_.cursor_column(), 1);
}

TEST_F(DirectoryListingTest, EightyColumnsHoldFourEntriesToARow) {
  console_.SetScreenMode(console::ScreenMode::kDocument);
  std::set<std::string> expected;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    scratch_.Write(std::string(name) + ".CRP", "");
    expected.insert(std::string(name) + "       .CRP      ");
  }
  console_.SetTextCursor(1, 1);
  PrintDirectoryListing(program_, "*.CRP");
  // Only the counts are checked row by row, since which name lands on which row depends on the
  // folder's order. The names are compared over both rows together.
  EXPECT_EQ(EntriesOn(2, 2, 4).size(), 4u);
  EXPECT_EQ(EntriesOn(3, 3, 4).size(), 1u);
  EXPECT_EQ(EntriesOn(2, 3, 4), expected);
  EXPECT_TRUE(std::regex_match(ScreenRow(machine_.screen(), 4), std::regex(" [0-9]+ Bytes free *")));
}

TEST_F(DirectoryListingTest, NoMatchRaisesNotFoundAfterTheDirectoryLine) {
  // The key is for the error report. The test does not set file_operation_running itself, so
  // returning here depends on the listing being treated as a file operation.
  Type("k");
  console_.SetTextCursor(8, 1);
  PrintDirectoryListing(program_, "*.CRP");
  EXPECT_EQ(ScreenRow(machine_.screen(), 8).substr(0, 3), "C:\\");
  // Neither an entry nor the free-bytes line follows when nothing matches.
  EXPECT_EQ(ScreenRow(machine_.screen(), 9), Padded(""));
  EXPECT_EQ(ScreenRow(machine_.screen(), 15), Padded("          FILE NOT FOUND 53"));
  EXPECT_EQ(program_.missing_file_marker, "ERR53");
}

}  // namespace
}  // namespace wordloom::files
