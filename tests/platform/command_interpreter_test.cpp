// The teletype output, the built-in command interpreter and RunCommand on top of them,
// on the 80-column document picture.
#include "platform/command_interpreter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "app/program_flow.h"
#include "board/program.h"
#include "console/command_shell.h"
#include "console/console.h"
#include "platform/teletype.h"
#include "support/fake_host.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom {
namespace {

using testing::Padded;
using testing::ScreenRow;

// Expected rows are padded to this width and compared whole, so a stray glyph in a row fails the
// test as surely as a missing one.
constexpr std::size_t kWide = 80;

// A machine in the document mode whose current directory is a scratch directory.
class DocumentMachineTest : public ::testing::Test {
 protected:
  // Document mode is selected before a test body runs, because the expected rows and wraps below
  // are counted in 80 columns and 25 rows.
  DocumentMachineTest() : machine_(host_, scratch_.path()) {
    machine_.screen().SelectMode(platform::VideoMode::kDocument);
  }
  platform::Screen& screen() { return machine_.screen(); }
  std::string Row(int row) { return ScreenRow(screen(), row); }
  // Sets the fields directly, with no range check, so a test can also place the cursor at column
  // 81, one past the row's end.
  void PlaceCursor(int row, int column) {
    screen().cursor_row = row;
    screen().cursor_column = column;
  }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(screen().cursor_row, row);
    EXPECT_EQ(screen().cursor_column, column);
  }
  // Writes "Rnn" at column 1 of every row, to see where rows go when the screen scrolls.
  void LabelRows() {
    // The added zero keeps each label three characters wide, which Label() relies on: row 7 gives
    // "R07" and row 25 gives "R25". Drawing by position also reaches the last row without
    // scrolling it.
    for (int row = 1; row <= 25; ++row) {
      const std::string label = (row < 10 ? "R0" : "R") + std::to_string(row);
      for (std::size_t i = 0; i < label.size(); ++i)
        screen().DrawGlyph(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(label[i]), 7);
    }
  }
  // Cuts off whatever a test wrote further right, so a row can be recognised by its label alone.
  std::string Label(int row) { return Row(row).substr(0, 3); }

  // The order of these members matters: machine_ is built from the other two, so they must be
  // declared before it. They are also destroyed after it.
  testing::ScratchDirectory scratch_;
  testing::FakeHost host_;
  platform::Machine machine_;
};

// ---- Teletype ----

using TeletypeTest = DocumentMachineTest;

// The X lands on the "a" and the rest of the row stays, so a carriage return erases nothing.
TEST_F(TeletypeTest, CarriageReturnGoesBackToColumnOneAndLineFeedKeepsTheColumn) {
  platform::WriteTeletype(machine_, "abc\rX");
  EXPECT_EQ(Row(1), Padded("Xbc", kWide));
  ExpectCursor(1, 2);
  // The cursor still stands on row 1, column 2 from the first call. The line feed takes it to row
  // 2, column 2, where Y is drawn, and that leaves column 3.
  platform::WriteTeletype(machine_, "\nY");
  EXPECT_EQ(Row(2), Padded(" Y", kWide));
  ExpectCursor(2, 3);
}

TEST_F(TeletypeTest, BackspaceMovesLeftWithoutErasingAndStopsAtColumnOne) {
  // After "ab" the cursor is in column 3; the backspace takes it to column 2, and "c" replaces the
  // "b".
  platform::WriteTeletype(machine_, "ab\bc");
  EXPECT_EQ(Row(1), Padded("ac", kWide));
  PlaceCursor(3, 1);
  platform::WriteTeletype(machine_, "\b\bZ");
  EXPECT_EQ(Row(2), Padded("", kWide));  // no step back onto the row above
  EXPECT_EQ(Row(3), Padded("Z", kWide));
}

// The bell is counted twice, by the machine and by the host, which shows that the machine passes
// it on. It takes up no cell, so the cursor must not advance.
TEST_F(TeletypeTest, BellSoundsAndLeavesNoMark) {
  PlaceCursor(4, 10);
  platform::WriteTeletype(machine_, "\a");
  EXPECT_EQ(machine_.bells(), 1);
  EXPECT_EQ(host_.bells, 1);
  ExpectCursor(4, 10);
  EXPECT_EQ(Row(4), Padded("", kWide));
}

struct TabCase {
  const char* name;
  std::string bytes;
  std::string row;  // expected row 1
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TabCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class TeletypeTabTest : public DocumentMachineTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TeletypeTabTest, TabWritesBlanksToTheNextColumnOfTheFormEightKPlusOne) {
  // Filled by position, which leaves the cursor at column 1, where the bytes under test have to
  // start. Sending 80 characters through the teletype would have wrapped it to row 2.
  for (int column = 1; column <= 80; ++column) screen().DrawGlyph(1, column, '#', 7);
  platform::WriteTeletype(machine_, GetParam().bytes);
  EXPECT_EQ(Row(1), GetParam().row);
}

// The row starts full of '#', so the blanks a tab writes show.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TeletypeTabTest,
    ::testing::Values(TabCase{"FromColumnOne", "\tX", std::string(8, ' ') + "X" + std::string(71, '#')},
                      TabCase{"FromColumnTwo", "a\tX", "a" + std::string(7, ' ') + "X" + std::string(71, '#')},
                      // From column 9 the next stop is 17: at least one blank is written.
                      TabCase{"FromAStop", "12345678\tX",
                              "12345678" + std::string(8, ' ') + "X" + std::string(63, '#')},
                      TabCase{"TwoTabs", "\t\tX", std::string(16, ' ') + "X" + std::string(63, '#')}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The next stop after column 80 would be 81, so a single blank fills the row. The wrap follows at
// once, and X starts row 2.
TEST_F(TeletypeTest, TabInTheLastColumnWritesOneBlankAndWraps) {
  PlaceCursor(1, 80);
  platform::WriteTeletype(machine_, "\tX");
  EXPECT_EQ(Row(1), Padded("", kWide));
  EXPECT_EQ(Row(2), Padded("X", kWide));
}

TEST_F(TeletypeTest, DrawsInLightGreyAndLeavesTheConsoleColour) {
  // A colour other than 7 is needed here to tell the teletype's own colour from the console's,
  // which has to survive the call.
  screen().text_colour = 14;
  platform::WriteTeletype(machine_, "Hi");
  EXPECT_EQ(testing::CellColour(screen(), 1, 1), 7);
  EXPECT_EQ(testing::CellColour(screen(), 1, 2), 7);
  EXPECT_EQ(screen().text_colour, 14);
}

TEST_F(TeletypeTest, OtherControlBytesAreDrawnAsGlyphs) {
  // 11 and 12 move or clear for the console; the teletype draws them like 1, 26, 27, 127.
  PlaceCursor(2, 1);
  // The length is given because the last byte is zero and a plain literal would end before it.
  // That byte takes a cell too: seven bytes from column 1 leave the cursor in column 8.
  platform::WriteTeletype(machine_, std::string("\x01\x0B\x0C\x1A\x1B\x7F\x00", 7));
  const std::string expected = std::string("\x01\x0B\x0C\x1A\x1B\x7F", 6) + ' ';  // code 0 is blank
  EXPECT_EQ(Row(2), Padded(expected, kWide));
  ExpectCursor(2, 8);
  EXPECT_EQ(Row(1), Padded("", kWide));
}

TEST_F(TeletypeTest, CharacterInTheLastColumnWrapsAtOnce) {
  PlaceCursor(3, 79);
  // "a" goes to column 79 and "b" to column 80. The cursor moves on as soon as "b" is drawn,
  // without waiting for another character.
  platform::WriteTeletype(machine_, "ab");
  EXPECT_EQ(Row(3), Padded(std::string(78, ' ') + "ab", kWide));
  ExpectCursor(4, 1);
  // A line of 80 characters and CR LF therefore leaves an empty row behind it.
  PlaceCursor(6, 1);
  // The 80th "w" already wraps to row 7, column 1. The CR changes nothing there and the LF goes on
  // to row 8, so row 7 stays empty.
  platform::WriteTeletype(machine_, std::string(80, 'w') + "\r\nnext");
  EXPECT_EQ(Row(6), std::string(80, 'w'));
  EXPECT_EQ(Row(7), Padded("", kWide));
  EXPECT_EQ(Row(8), Padded("next", kWide));
}

// 163 characters fill rows 1 and 2 and put three on row 3, so the cursor ends in column 4. No line
// end is needed between the rows.
TEST_F(TeletypeTest, LongLineRunsOnOverTheFollowingRows) {
  const std::string line = std::string(80, 'a') + std::string(80, 'b') + "ccc";
  platform::WriteTeletype(machine_, line);
  EXPECT_EQ(Row(1), std::string(80, 'a'));
  EXPECT_EQ(Row(2), std::string(80, 'b'));
  EXPECT_EQ(Row(3), Padded("ccc", kWide));
  ExpectCursor(3, 4);
}

TEST_F(TeletypeTest, LineFeedOnRow25ScrollsTheWholeScreen) {
  LabelRows();
  // Column 5 lies clear of the label in columns 1 to 3. The line feed keeps the column across the
  // scroll, so X has four blanks before it on the new bottom row.
  PlaceCursor(25, 5);
  platform::WriteTeletype(machine_, "\nX");
  // All 25 rows move up one: row 1's label is gone, row 25's moves to row 24.
  EXPECT_EQ(Label(1), "R02");
  EXPECT_EQ(Row(24), Padded("R25", kWide));
  EXPECT_EQ(Row(25), Padded("    X", kWide));
  ExpectCursor(25, 6);
}

TEST_F(TeletypeTest, LastColumnOfRow25ScrollsTheWholeScreen) {
  LabelRows();
  PlaceCursor(25, 80);
  // The character is drawn before the wrap scrolls the screen, so "E" travels up to row 24 with
  // the label of its row.
  platform::WriteTeletype(machine_, "E");
  EXPECT_EQ(Label(1), "R02");
  EXPECT_EQ(Row(24), Padded("R25", kWide - 1) + "E");
  EXPECT_EQ(Row(25), Padded("", kWide));
  ExpectCursor(25, 1);
}

TEST_F(TeletypeTest, CarriageReturnAndBackspaceOnRow25DoNotScroll) {
  LabelRows();
  // In column 1 neither byte has anywhere to go, so a scroll or a step onto row 24 would show up
  // at once.
  PlaceCursor(25, 1);
  platform::WriteTeletype(machine_, "\r\b");
  EXPECT_EQ(Label(1), "R01");
  ExpectCursor(25, 1);
}

TEST_F(TeletypeTest, CursorLeftPastAFullRowStartsOnTheNextRow) {
  // The console leaves a full row with its cursor one past the last column.
  PlaceCursor(5, 81);
  platform::WriteTeletype(machine_, "Q");
  EXPECT_EQ(Row(5), Padded("", kWide));
  EXPECT_EQ(Row(6), Padded("Q", kWide));
  ExpectCursor(6, 2);
}

// ---- The command interpreter ----

using InterpreterTest = DocumentMachineTest;

TEST_F(InterpreterTest, TypeShowsTheFileFromTheCursorOn) {
  scratch_.Write("WORDLOOM.DOC", "First line\r\nSecond\r\n");
  // Starting away from column 1 shows that the output neither clears the screen nor begins a new
  // line first. The file's own two line ends then bring the cursor to row 5, column 1.
  PlaceCursor(3, 5);
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, "/C type wordloom.doc"), platform::InterpreterStart::kRan);
  EXPECT_EQ(Row(3), Padded("    First line", kWide));
  EXPECT_EQ(Row(4), Padded("Second", kWide));
  ExpectCursor(5, 1);
}

TEST_F(InterpreterTest, TypeFindsTheFileWhateverTheCaseOfItsName) {
  scratch_.Write("wordloom.doc", "lower case on disk");
  // The switch and the command word are in the other case too, so this covers more than the file
  // name.
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, "/c TYPE WordLoom.Doc"), platform::InterpreterStart::kRan);
  EXPECT_EQ(Row(1), Padded("lower case on disk", kWide));
}

TEST_F(InterpreterTest, TypeStopsAtTheFirstEndOfTextByte) {
  scratch_.Write("NOTE.TXT", std::string("shown\x1Anever shown\r\n", 20));
  platform::RunCommandInterpreter(machine_, "/C type note.txt");
  EXPECT_EQ(Row(1), Padded("shown", kWide));
  EXPECT_EQ(Row(2), Padded("", kWide));
  // The line end behind the end-of-text byte is not shown either, and the interpreter adds none of
  // its own, so the cursor stays just after "shown".
  ExpectCursor(1, 6);
}

// A document longer than one read: its last lines show as they end it, and an end-of-text
// byte in a later read still ends it.
TEST_F(InterpreterTest, TypeShowsALongDocumentToItsEndOfTextByte) {
  std::string document;
  int lines = 0;
  // Text of at least three pieces puts the tail well beyond the first read.
  while (document.size() < 3 * platform::DosFiles::kPieceBytes) {
    document += "line " + std::to_string(++lines) + "\r\n";
  }
  scratch_.Write("LONG.DOC", document + "tail");
  platform::RunCommandInterpreter(machine_, "/C type long.doc");
  EXPECT_EQ(Row(24), Padded("line " + std::to_string(lines), kWide));
  EXPECT_EQ(Row(25), Padded("tail", kWide));
  EXPECT_EQ(Row(1), Padded("line " + std::to_string(lines - 23), kWide));

  scratch_.Write("CUT.DOC", document + "\x1A" + document);
  screen().SelectMode(platform::VideoMode::kDocument);
  platform::RunCommandInterpreter(machine_, "/C type cut.doc");
  EXPECT_EQ(Row(24), Padded("line " + std::to_string(lines), kWide));
  EXPECT_EQ(Row(25), Padded("", kWide));
  ExpectCursor(25, 1);
}

TEST_F(InterpreterTest, TypeShowsEveryOtherByteAsItIs) {
  std::string bytes;
  // These 80 codes fill row 1 exactly, so the three bytes added next start row 2. Their length is
  // given because the first of them is zero, which shows as a blank.
  for (int code = 128; code < 208; ++code) bytes += static_cast<char>(code);
  bytes += std::string("\x00\x01\x1B", 3);
  scratch_.Write("HIGH.TXT", bytes);
  platform::RunCommandInterpreter(machine_, "/C type high.txt");
  std::string expected_row1;
  for (int code = 128; code < 208; ++code) expected_row1 += static_cast<char>(code);
  EXPECT_EQ(Row(1), expected_row1);
  EXPECT_EQ(Row(2), Padded(std::string(" \x01\x1B", 3), kWide));
}

// command_line is what follows "/C ", and message is the whole text expected on row 1.
struct MessageCase {
  const char* name;
  std::string command_line;
  std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class InterpreterMessageTest : public DocumentMachineTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(InterpreterMessageTest, ReportsInItsOwnWordsAndEndsTheLine) {
  // These three entries are what the count at the end expects, so adding one here means changing
  // that number. The cases use them: "*.txt" matches both files and is still turned down, and SUB
  // is a directory that type cannot show.
  scratch_.Write("ONE.TXT", "one");
  scratch_.Write("TWO.TXT", "two");
  std::filesystem::create_directory(scratch_.path() / "SUB");
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, "/C " + GetParam().command_line),
            platform::InterpreterStart::kRan);
  EXPECT_EQ(Row(1), Padded(GetParam().message, kWide));
  EXPECT_EQ(Row(2), Padded("", kWide));
  ExpectCursor(2, 1);
  EXPECT_EQ(testing::CellColour(screen(), 1, 1), 7);
  // Nothing was written to the directory.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch_.path())) ++entries;
  EXPECT_EQ(entries, 3);
}

// The messages repeat names in capitals, however they were typed. With two names, the report names
// the second, surplus one.
INSTANTIATE_TEST_SUITE_P(
    Messages, InterpreterMessageTest,
    ::testing::Values(MessageCase{"MissingFile", "type wordloom.doc", "File not found - WORDLOOM.DOC"},
                      MessageCase{"MissingDirectory", "type nodir\\x.txt", "Path not found - NODIR\\X.TXT"},
                      MessageCase{"Wildcard", "type *.txt", "Invalid filename or file not found"},
                      MessageCase{"Directory", "type sub", "Access denied - SUB"},
                      MessageCase{"NoName", "type", "Required parameter missing"},
                      MessageCase{"TwoNames", "type one.txt two.txt", "Too many parameters - TWO.TXT"},
                      MessageCase{"UnknownCommand", "dir", "Bad command or file name"},
                      // Host shell syntax means nothing here: no program is started, no file written.
                      MessageCase{"HostShellLine", "echo hacked > OUT.TXT", "Bad command or file name"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(InterpreterTest, NeverStartsTheProgramNamedByComspec) {
  const std::filesystem::path marker = scratch_.path() / "RAN";
  const std::filesystem::path script = scratch_.path() / "shell.sh";
  // If anything runs this script, it leaves the marker file behind, and the test looks for that
  // file.
  scratch_.Write("shell.sh", "#!/bin/sh\ntouch " + marker.string() + "\n");
  // The script must be executable. Otherwise a failed attempt to start it would look the same as
  // no attempt.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* saved = ::getenv("COMSPEC");
  // The value is copied because setenv may invalidate the pointer from getenv. An empty optional
  // means the variable was not set, which differs from being set to an empty string.
  const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("COMSPEC", script.c_str(), 1);
  platform::RunCommandInterpreter(machine_, "/C type missing.doc");
  // Naming the script as the command does not run it either, although it lies in the current
  // directory.
  platform::RunCommandInterpreter(machine_, "/C shell.sh");
  // The environment belongs to the whole process, so it is put back before the checks, and later
  // tests see it as it was.
  if (old) {
    ::setenv("COMSPEC", old->c_str(), 1);
  } else {
    ::unsetenv("COMSPEC");
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(Row(1), Padded("File not found - MISSING.DOC", kWide));
  EXPECT_EQ(Row(2), Padded("Bad command or file name", kWide));
}

TEST_F(InterpreterTest, AnEmptyCommandLineDoesNothing) {
  // An empty command still counts as run. It prints no message and no line end, so the cursor does
  // not move.
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, "/C "), platform::InterpreterStart::kRan);
  EXPECT_EQ(Row(1), Padded("", kWide));
  ExpectCursor(1, 1);
}

TEST_F(InterpreterTest, RefusesArgumentsItCannotBeHanded) {
  scratch_.Write("A.TXT", "a");
  // Without /C the interpreter would stay for more commands; longer than DOS hands over.
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, "type a.txt"), platform::InterpreterStart::kRefused);
  // "/C type" is 7 characters, the blanks are 115 and "a.txt" is 5, which makes 127, the longest
  // tail accepted. One more blank at the end is refused although it would not change the command,
  // so the length is counted as handed over.
  const std::string tail = "/C type" + std::string(115, ' ') + "a.txt";  // 127 characters
  ASSERT_EQ(tail.size(), 127u);
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, tail + " "), platform::InterpreterStart::kRefused);
  // Both refusals come back to the caller as a result and leave nothing on the screen.
  EXPECT_EQ(Row(1), Padded("", kWide));
  EXPECT_EQ(platform::RunCommandInterpreter(machine_, tail), platform::InterpreterStart::kRan);
  EXPECT_EQ(Row(1), Padded("a", kWide));
}

// ---- RunCommand ----

class RunCommandTest : public DocumentMachineTest {
 protected:
  // The fixture's machine_ is a base class member, so it already exists when console_ is built on
  // it.
  RunCommandTest() : console_(machine_) {
    console_.SetScreenMode(console::ScreenMode::kDocument);
    // This handler records the number and returns, so a test can still examine the screen and
    // cursor after an error.
    console_.SetErrorHandler([this] { errors_.push_back(console_.ErrorNumber()); });
  }
  console::Console console_;
  std::vector<int> errors_;
};

// "type", blanks and the name, `length` characters in all.
std::string PaddedTypeCommand(std::size_t length, const std::string& name) {
  // The 4 stands for "type". The length must be at least 4 plus the name's size, as the
  // subtraction is unsigned and would wrap round to a huge count. For 124 and "wordloom.doc" it
  // gives 124 - 4 - 12 = 108 blanks.
  return "type" + std::string(length - 4 - name.size(), ' ') + name;
}

// Together with the three characters of "/C ", 124 makes the 127 that the interpreter accepts at
// most.
TEST_F(RunCommandTest, CommandLineOf124CharactersRuns) {
  scratch_.Write("WORDLOOM.DOC", "Ran");
  const std::string command = PaddedTypeCommand(124, "wordloom.doc");
  ASSERT_EQ(command.size(), 124u);
  console::RunCommand(console_, command);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Row(1), Padded("Ran", kWide));
  ExpectCursor(1, 4);
}

TEST_F(RunCommandTest, CommandLineOf125CharactersFailsWithError5AndRunsNothing) {
  // The file exists, so an empty screen afterwards means that the command did not run, not that
  // its file was missing.
  scratch_.Write("WORDLOOM.DOC", "Ran");
  console_.SetTextCursor(7, 9);
  const std::string command = PaddedTypeCommand(125, "wordloom.doc");
  ASSERT_EQ(command.size(), 125u);
  console::RunCommand(console_, command);
  EXPECT_EQ(errors_, std::vector<int>{5});
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), Padded("", kWide)) << row;
  // The cursor is unmoved as well, so the error is raised before any output or line end.
  ExpectCursor(7, 9);
}

TEST_F(RunCommandTest, OverlongCommandLineEndsTheProgramThroughTheProgramsHandler) {
  board::Program program(console_);
  // Replaces the fixture's recording handler, so errors_ stays empty here. The lambda holds a
  // reference to the local program and is usable only as long as that object lives.
  console_.SetErrorHandler([&program] { app::HandleProgramError(program); });
  // The end of the program arrives as an exception, which lets the test go on to read the recorded
  // number and the error text on the screen.
  EXPECT_THROW(console::RunCommand(console_, std::string(125, 'x')), platform::ProcessExit);
  EXPECT_EQ(program.last_error_number, 5);
  EXPECT_EQ(Row(11), Padded(std::string(14, ' ') + "ERROR =  5", kWide));
}

TEST_F(RunCommandTest, OutputEndingOnRow25IsFollowedByALineEnd) {
  // No line end follows "def", so the output stops on row 25 in column 4. That is the case in
  // which RunCommand adds a line end itself.
  scratch_.Write("T.TXT", "abc\r\ndef");
  LabelRows();
  console_.SetTextCursor(24, 1);
  console::RunCommand(console_, "type t.txt");
  // "abc" went over row 24's label, "def" onto row 25; then the text area (rows 1 to 24)
  // scrolled once and row 25 kept its text.
  EXPECT_EQ(Label(1), "R02");
  EXPECT_EQ(Row(23), Padded("abc", kWide));
  EXPECT_EQ(Row(24), Padded("", kWide));
  EXPECT_EQ(Row(25), Padded("def", kWide));
  ExpectCursor(24, 1);
}

TEST_F(RunCommandTest, OutputThatScrollsTheScreenLeavesTheCursorAtRow24) {
  std::string text;
  // From row 1, L25 lands on row 25. Its line end scrolls the screen once, and the one after L26
  // scrolls it again.
  for (int line = 1; line <= 26; ++line) text += "L" + std::to_string(line) + "\r\n";
  scratch_.Write("LONG.TXT", text);
  console::RunCommand(console_, "type long.txt");
  // 26 lines and a line end scroll the whole screen twice (L3 to L26 on rows 1 to 24, an
  // empty row 25); the line end after it scrolls the text area once more.
  EXPECT_EQ(Row(1), Padded("L4", kWide));
  EXPECT_EQ(Row(23), Padded("L26", kWide));
  EXPECT_EQ(Row(24), Padded("", kWide));
  EXPECT_EQ(Row(25), Padded("", kWide));
  ExpectCursor(24, 1);
}

TEST_F(RunCommandTest, OutputEndingAboveRow25LeavesTheCursorWhereItEnded) {
  scratch_.Write("T.TXT", "one\r\ntwo");
  console_.SetTextCursor(10, 20);
  console::RunCommand(console_, "type t.txt");
  EXPECT_EQ(Row(10), Padded(std::string(19, ' ') + "one", kWide));
  EXPECT_EQ(Row(11), Padded("two", kWide));
  ExpectCursor(11, 4);
  // The command's output is drawn in colour 7, yet the console's own text colour is the same after
  // the command.
  EXPECT_EQ(console_.text_colour(), 15);
  EXPECT_TRUE(errors_.empty());
}

// The interpreter did start, so the failure inside it is just text on the screen. The error
// handler is not called, unlike for a command line that is too long to hand over.
TEST_F(RunCommandTest, MissingFileIsTheCommandsOwnReportAndNoError) {
  console::RunCommand(console_, "type wordloom.doc");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Row(1), Padded("File not found - WORDLOOM.DOC", kWide));
  ExpectCursor(2, 1);
}

}  // namespace
}  // namespace wordloom
