// The utilities menu, run whole on the headless presenter: from edit mode through F1 to
// the menu's actions and back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom {
namespace {

using testing::ColourRows;
using testing::Padded;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::StateLine;
using testing::TextRows;

// ---- Screens written out by hand ----

// A row inside the menu's frame: the frame runs through columns 9 and 32 (read as '?'),
// the text starts in column 11.
std::string Framed(const std::string& text) { return "        ? " + Padded(text, 21) + "?        "; }

// The colours of such a row: '.' for a blank cell, `digit` for every character.
std::string FramedColours(const std::string& text, char digit) {
  // Eight blanks, the frame in column 9 and a gap in column 10 come first; 21 cells from column
  // 11, the frame in column 32 and eight blanks bring the row to 40.
  std::string row = "........?.";
  // The loop adds one colour for each byte, so the text has to be plain ASCII: a character of two
  // or three bytes would make the row longer than 40.
  for (char c : Padded(text, 21)) row += c == ' ' ? '.' : digit;
  return row + "?........";
}

// The parentheses matter: with braces the 40 would be taken as a character code, and the string
// would hold two characters instead of 40 blanks.
const std::string kBlankRow(40, ' ');
const std::string kBlankColours(40, '.');

// Screen rows count from 1 and the vector from 0, so rows[5] is what the screen shows on row 6.
// The tests that lay a message over these rows use the same shift.
std::vector<std::string> MenuText() {
  std::vector<std::string> rows(25, kBlankRow);
  rows[1] = "             UTILITIES MENU             ";
  // The frame's top edge runs through the middle of row 3, its bottom edge through row 22.
  rows[2] = "        ?──────────────────────?        ";
  // This loop counts in screen rows, 4 to 21, and fills indexes 3 to 20. It has to come before the
  // labelled rows below, because it would blank them again.
  for (int row = 4; row <= 21; ++row) rows[static_cast<std::size_t>(row - 1)] = Framed("");
  rows[3] = Framed("  - Crypto files -");
  rows[5] = Framed("     F2 = Save");
  rows[6] = Framed("     F3 = Load");
  rows[7] = Framed("     F4 = Delete");
  rows[8] = Framed("     F5 = Directory");
  rows[9] = Framed("Any key = Exit menu");
  rows[21] = "        ????????????????????????        ";
  return rows;
}

// The colour twin of MenuText, row for row: a change to the layout there needs the same change
// here. The text is 'b', hexadecimal for 11, the colour number that StateLine reports for this
// screen; the top edge is '3'.
std::vector<std::string> MenuColours() {
  std::vector<std::string> rows(25, kBlankColours);
  rows[1] = ".............bbbbbbbbb.bbbb.............";
  rows[2] = "........?3333333333333333333333?........";
  // Empty text gives blank cells alone, so the digit passed here does not show. As in MenuText,
  // the fill has to precede the labelled rows.
  for (int row = 4; row <= 21; ++row) rows[static_cast<std::size_t>(row - 1)] = FramedColours("", 'b');
  rows[3] = FramedColours("  - Crypto files -", 'b');
  rows[5] = FramedColours("     F2 = Save", 'b');
  rows[6] = FramedColours("     F3 = Load", 'b');
  rows[7] = FramedColours("     F4 = Delete", 'b');
  rows[8] = FramedColours("     F5 = Directory", 'b');
  rows[9] = FramedColours("Any key = Exit menu", 'b');
  rows[21] = "........????????????????????????........";
  return rows;
}

// The menu screen with a dialog over it; `input` is what row 18 shows after the prompt.
std::vector<std::string> DialogText(const std::string& title, const std::string& input) {
  // The menu's own lines on rows 4 to 10 stay visible under a dialog, so the expected screen
  // starts from MenuText and replaces rows 13, 15, 16, 18 and 21.
  auto rows = MenuText();
  rows[12] = Framed(title);
  rows[14] = Framed("Extension '.CRP'");
  rows[15] = Framed("will be added.");
  // "Flnm? " takes six of the 21 cells, which leaves 15 for `input`. An empty prompt is passed as
  // "_", since the input cursor reads as that.
  rows[17] = Framed("Flnm? " + input);
  rows[20] = Framed("(Enter will cancel)");
  return rows;
}

// `row` is the screen's number, 1 to 25. A 0 would wrap round to a huge index once it is cast to
// an unsigned type.
std::string Row(const std::string& dump, int row) { return TextRows(dump)[static_cast<std::size_t>(row - 1)]; }
std::string ColourRow(const std::string& dump, int row) {
  return ColourRows(dump)[static_cast<std::size_t>(row - 1)];
}

// The first line of a directory listing for `directory`: drive C's root is the host's.
std::string DosDirectoryLine(const std::filesystem::path& directory) {
  // relative_path() drops the leading slash, and each part then brings its own backslash: /tmp/ab
  // becomes C:\TMP\AB.
  std::string text = "C:";
  for (const auto& part : directory.relative_path()) {
    text += '\\';
    // Letters a to z alone are raised, by arithmetic and not by the locale, so digits, signs and
    // the bytes of non-ASCII names pass unchanged.
    for (char c : part.string()) text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return text;
}

// A board emptied by the title, as a puzzle file: 240 lines holding one blank each.
std::string EmptyBoardFile() {
  // A line is five bytes (quote, blank, quote, CR, LF), 1200 in all. Two lines belong to a cell,
  // the cipher letter and then its guess, so 240 lines make 120 cells.
  std::string bytes;
  for (int line = 0; line < 240; ++line) bytes += "\" \"\r\n";
  return bytes;
}

// Subdirectories are listed too, but not entered, and names keep their case. The set puts them in
// order, so comparisons do not depend on the order in which the file system returns them.
std::set<std::string> FilesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Row 2 tells the screens apart: the menu has its own title on the same row.
bool IsEditScreen(const std::string& dump) { return Row(dump, 2) == "         EDIT/ENTER  CRYPTOGRAM         "; }

// ---- The menu screen ----

TEST(MenuFlowTest, F1InEditModeShowsTheMenuScreen) {
  ScratchDirectory dir;
  // The leading x is not typed on the board; it takes the program into edit mode, and what follows
  // it is typed there.
  const auto run = RunScript("x<F1><dump>", dir.path());
  // One dump was asked for and two come back: the last is the screen at the end of the run. The
  // counts in the other tests include it as well.
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(TextRows(run.dumps[0]), MenuText());
  EXPECT_EQ(ColourRows(run.dumps[0]), MenuColours());
  EXPECT_EQ(StateLine(run.dumps[0]), "mode 320x200 cursor 11,1 colour 11 background 0 bells 0");
}

class MenuExitKeyTest : public ::testing::TestWithParam<const char*> {};

// The key that leaves the menu must be used up by it. With "a", a key passed on to edit mode would
// land in cell 1, and row 6 would start with HA instead of HI.
TEST_P(MenuExitKeyTest, LeavesTheMenuAndEditModeGoesOn) {
  ScratchDirectory dir;
  // Typed into cell 1 only if the program is back in edit mode and still running.
  const auto run = RunScript(std::string("xh<F1>") + GetParam() + "<dump>i", dir.path());
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_TRUE(IsEditScreen(run.dumps[0]));
  // Columns 10 to 31 are the inside of the menu's frame, so text left over from the menu would
  // show up here.
  for (int row = 13; row <= 21; ++row)
    EXPECT_EQ(Row(run.dumps[0], row).substr(9, 22), std::string(22, ' ')) << "menu left on row " << row;
  EXPECT_EQ(Row(run.final_dump(), 6).substr(10, 2), "HI");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// F1 is among the keys because pressing it again inside the menu must leave the menu, not open it
// once more.
INSTANTIATE_TEST_SUITE_P(Keys, MenuExitKeyTest, ::testing::Values("<F1>", "<Esc>", "<Enter>", "a", "<F6>", "<Up>"),
                         ::wordloom::testing::PrintedName());

// ---- The name dialog ----

struct DialogCase {
  const char* key;
  const char* title;
  // The whole of row 13, all 40 cells: the title has two colours, which FramedColours cannot
  // produce.
  const char* title_colours;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.key; }

class FileNameDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(FileNameDialogTest, ShowsTheDialogAndThePromptOverTheMenu) {
  ScratchDirectory dir;
  // No Enter follows the action key, so the dump catches the dialog while it is still waiting for
  // a name.
  const auto run = RunScript(std::string("x<F1>") + GetParam().key + "<dump>", dir.path());
  // The input cursor underlines the empty cell after the prompt: it reads as "_".
  EXPECT_EQ(TextRows(run.dumps[0]), DialogText(GetParam().title, "_"));
  EXPECT_EQ(ColourRow(run.dumps[0], 13), GetParam().title_colours);
  EXPECT_EQ(ColourRow(run.dumps[0], 15), FramedColours("Extension '.CRP'", 'b'));
  EXPECT_EQ(ColourRow(run.dumps[0], 18), FramedColours("Flnm? _", 'b'));
  EXPECT_EQ(ColourRow(run.dumps[0], 21), FramedColours("(Enter will cancel)", 'b'));
  // Column 17 follows from the layout: the text starts in column 11 and the prompt "Flnm? " is six
  // characters long.
  EXPECT_EQ(StateLine(run.dumps[0]), "mode 320x200 cursor 18,17 colour 11 background 0 bells 0");
}

// The action word is 'e' and the rest 'b'. The SAVE title has 18 characters and leaves three blank
// cells before the frame; the DELETE title has 20 and leaves one.
INSTANTIATE_TEST_SUITE_P(
    Actions, FileNameDialogTest,
    ::testing::Values(DialogCase{"<F2>", "SAVE CRYPTO FILE -", "........?.eeee.bbbbbb.bbbb.b...?........"},
                      DialogCase{"<F3>", "LOAD CRYPTO FILE -", "........?.eeee.bbbbbb.bbbb.b...?........"},
                      DialogCase{"<F4>", "DELETE CRYPTO FILE -", "........?.eeeeee.bbbbbb.bbbb.b.?........"}),
    ::wordloom::testing::PrintedName());

struct NameCase {
  const char* typed;
  const char* file;  // nullptr: the dialog is cancelled and no file is written
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << "typed \"" << c.typed << '"'; }

class SaveNameTest : public ::testing::TestWithParam<NameCase> {};

// The script is the same for good and bad names; the case's `file` decides which outcome is
// expected. An accepted name is stored in capitals with .CRP added.
TEST_P(SaveNameTest, AcceptsOneToSevenCharactersAndCancelsSilentlyOtherwise) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string("x<F1><F2>") + GetParam().typed + "<Enter><dump>", dir.path());
  // The null check has to come first: building a std::string from a null pointer, as the other
  // branch would do, is undefined.
  if (GetParam().file == nullptr) {
    EXPECT_EQ(TextRows(run.dumps[0]), MenuText()) << "no message, the menu again";
    EXPECT_EQ(ColourRows(run.dumps[0]), MenuColours());
    EXPECT_TRUE(FilesIn(dir.path()).empty());
  } else {
    EXPECT_EQ(Row(run.dumps[0], 15), Framed("Done! Press any key"));
    // The whole folder is compared, so a second file left behind by the save would fail the test
    // as well.
    EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{GetParam().file});
  }
}

// Seven and eight characters lie on either side of the limit. Surrounding blanks do not become
// part of the name: "  abc  " is saved as ABC.CRP, and three blanks count as no name.
INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
                         ::testing::Values(NameCase{"", nullptr},             // Enter alone
                                           NameCase{"   ", nullptr},          // blanks only
                                           NameCase{"abcdefgh", nullptr},     // 8 characters
                                           NameCase{"abcdefghijk", nullptr},  // longer still
                                           NameCase{"abcdefg", "ABCDEFG.CRP"}, NameCase{"q", "Q.CRP"},
                                           NameCase{"  abc  ", "ABC.CRP"}),
                         ::wordloom::testing::PrintedName());

TEST(MenuFlowTest, CommaInTheNameAsksAgainBelow) {
  ScratchDirectory dir;
  // The second answer is typed at the new prompt without reopening the dialog. The first dump
  // shows the refusal, the second the save that follows.
  const auto run = RunScript("x<F1><F2>a,b<Enter><dump>ab<Enter><dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 3u);
  const auto& asked_again = run.dumps[0];
  EXPECT_EQ(Row(asked_again, 18), Framed("Flnm? a,b"));
  EXPECT_EQ(Row(asked_again, 19), Framed(""));
  // From column 1 the refusal and the new prompt cover the frame's left side.
  EXPECT_EQ(Row(asked_again, 20), "Redo from start                ?        ");
  // The new prompt is short enough to leave the frame in column 9 and the cancel line from column
  // 11 standing beside it. The refusal above it is longer and covers the frame.
  EXPECT_EQ(Row(asked_again, 21), "Flnm? _ ? (Enter will cancel)  ?        ");
  EXPECT_EQ(StateLine(asked_again), "mode 320x200 cursor 21,7 colour 11 background 0 bells 0");
  EXPECT_EQ(Row(run.dumps[1], 15), Framed("Done! Press any key"));
  // Neither half of "a,b" was taken as a name: the file comes from the second answer alone.
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"AB.CRP"});
}

// ---- Save and Load ----

TEST(MenuFlowTest, SaveWritesTheBoardAndShowsTheDoneMessage) {
  ScratchDirectory dir;
  // Nothing is typed on the board before the save, so the file must equal EmptyBoardFile. The k
  // answers the done message and is not a menu choice.
  const auto run = RunScript("x<F1><F2>abc<Enter><dump>k<dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 3u);
  auto done = DialogText("SAVE CRYPTO FILE -", "abc");
  // The done message takes over rows 15 and 16, where the note about the extension stood; the
  // title and the typed name stay on the screen.
  done[14] = Framed("Done! Press any key");
  done[15] = Framed("    to continue");
  EXPECT_EQ(TextRows(run.dumps[0]), done);
  EXPECT_EQ(ColourRow(run.dumps[0], 15), FramedColours("Done! Press any key", 'c'));
  EXPECT_EQ(ColourRow(run.dumps[0], 16), FramedColours("    to continue", 'c'));
  EXPECT_EQ(dir.Read("ABC.CRP"), EmptyBoardFile());
  // One key, and the menu is drawn from scratch in its own colour.
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText());
  EXPECT_EQ(ColourRows(run.dumps[1]), MenuColours());
}

TEST(MenuFlowTest, SaveReplacesAnExistingFileWithoutAsking) {
  ScratchDirectory dir;
  // The old file is 3000 bytes and a saved board 1200. A save that wrote over the start without
  // cutting the file would leave a tail of z, which the comparison below would catch.
  dir.Write("OLD.CRP", std::string(3000, 'z'));
  const auto run = RunScript("x<F1><F2>old<Enter><dump>", dir.path());
  EXPECT_EQ(Row(run.dumps[0], 15), Framed("Done! Press any key"));
  EXPECT_EQ(dir.Read("OLD.CRP"), EmptyBoardFile());
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OLD.CRP"});
}

TEST(MenuFlowTest, LoadOfAMissingFileIsReportedEveryTimeAndKeepsTheBoard) {
  ScratchDirectory dir;
  // The same load is tried twice, so dumps 0 and 2 hold the two reports and dumps 1 and 3 what
  // follows them. Esc then leaves the menu to show the board.
  const auto run = RunScript("xhi<F1><F3>nofile<Enter><dump>k<dump><F3>nofile<Enter><dump>k<Esc><dump>",
                             dir.path());
  ASSERT_EQ(run.dumps.size(), 5u);
  auto report = DialogText("LOAD CRYPTO FILE -", "nofile");
  report[14] = Framed("FILE NOT FOUND 53");
  report[15] = Framed("Hit any key to retry");
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(TextRows(run.dumps[i]), report) << i;
    EXPECT_EQ(ColourRow(run.dumps[i], 15), FramedColours("FILE NOT FOUND 53", 'e')) << i;
    EXPECT_EQ(ColourRow(run.dumps[i], 16), FramedColours("Hit any key to retry", 'e')) << i;
  }
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText()) << "no done message, the menu again";
  EXPECT_EQ(ColourRows(run.dumps[1]), MenuColours());
  EXPECT_TRUE(IsEditScreen(run.dumps[3]));
  // The blank after HI matters: it shows that neither k, pressed to dismiss the reports, reached
  // the board.
  EXPECT_EQ(Row(run.dumps[3], 6).substr(10, 3), "HI ");
}

TEST(MenuFlowTest, SaveThenLoadRestoresTheBoardAndTheLettersPanel) {
  ScratchDirectory dir;
  // hello in the cipher cells; guesses t for h and e for l; saved as PUZ. Then a guess z
  // for o and the cipher cells emptied; the load brings the saved board back.
  const auto run = RunScript(
      "xhello<Enter>t<Right><Right>e<Enter><F1><F2>puz<Enter>k<Esc>"
      "<Enter><Right><Right><Right><Right>z<Enter><Del><dump>"
      "<F1><F3>puz<Enter><dump>k<dump><Esc><dump>",
      dir.path());
  ASSERT_EQ(run.dumps.size(), 5u);
  std::string saved = "\"h\"\r\n\"t\"\r\n\"e\"\r\n\" \"\r\n\"l\"\r\n\"e\"\r\n\"l\"\r\n\"e\"\r\n\"o\"\r\n\" \"\r\n";
  for (int line = 10; line < 240; ++line) saved += "\" \"\r\n";
  EXPECT_EQ(dir.Read("PUZ.CRP"), saved);

  const auto& changed = run.dumps[0];
  // Row 5 holds the guesses and row 6 the cipher letters. Both now differ from the saved board, so
  // the load has to restore both. Deleting the cipher cells left the guesses in place, and Z is
  // still missing from the panel.
  EXPECT_EQ(Row(changed, 5).substr(10, 5), "T EEZ");
  EXPECT_EQ(Row(changed, 6).substr(10, 5), "     ");
  EXPECT_EQ(Row(changed, 19).substr(0, 8), "  Y     ");

  EXPECT_EQ(Row(run.dumps[1], 15), Framed("Done! Press any key"));
  EXPECT_EQ(TextRows(run.dumps[2]), MenuText()) << "the board shows only after the menu";

  const auto& loaded = run.dumps[3];
  EXPECT_TRUE(IsEditScreen(loaded));
  // The Z has gone from above the o: a cell saved with a blank guess overwrites the guess it had
  // before the load.
  EXPECT_EQ(Row(loaded, 5).substr(10, 6), "T EE  ");
  EXPECT_EQ(Row(loaded, 6).substr(10, 6), "HELLO ");
  // The panel: pairs A B to Y Z on rows 7 to 19, letters in columns 3 and 6; e and t are
  // taken as guesses, z is free again.
  EXPECT_EQ(Row(loaded, 4).substr(0, 7), "Letters");
  EXPECT_EQ(Row(loaded, 7).substr(0, 8), "  A  B  ");
  // A pair's row is 7 plus its place in the alphabet: E F is the third pair, on row 9, S T the
  // tenth, on row 16, and Y Z the thirteenth, on row 19.
  EXPECT_EQ(Row(loaded, 9).substr(0, 8), "     F  ");
  EXPECT_EQ(Row(loaded, 16).substr(0, 8), "  S     ");
  EXPECT_EQ(Row(loaded, 19).substr(0, 8), "  Y  Z  ");
  EXPECT_EQ(ColourRow(loaded, 19).substr(0, 8), "..7..7..");
}

// ---- Delete ----

TEST(MenuFlowTest, DeleteWithAStarRemovesEveryPuzzleFileAndNothingElse) {
  ScratchDirectory dir;
  // The lower-case name is there because the star must match .CRP in either case.
  for (const char* name : {"A.CRP", "BB.CRP", "c.crp"}) dir.Write(name, "\"x\"\r\n\"y\"\r\n");
  dir.Write("KEEP.TXT", "keep");
  // A directory whose name fits the pattern has to survive the star.
  std::filesystem::create_directory(dir.path() / "SUB.CRP");
  const auto run = RunScript("x<F1><F4>*<Enter><dump>k<dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 3u);
  auto done = DialogText("DELETE CRYPTO FILE -", "*");
  done[14] = Framed("Done! Press any key");
  done[15] = Framed("    to continue");
  EXPECT_EQ(TextRows(run.dumps[0]), done);
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText()) << "the done message comes once";
  // The extra parentheses keep the comma between the two names from being read as a separator of
  // the macro's arguments.
  EXPECT_EQ((FilesIn(dir.path())), (std::set<std::string>{"KEEP.TXT", "SUB.CRP"}));
}

TEST(MenuFlowTest, DeleteOfAMissingFileShowsTheReportAndNoDoneMessage) {
  ScratchDirectory dir;
  // The folder is not empty, so the report is about the name asked for, and the other puzzle file
  // must outlive the failed delete.
  dir.Write("OTHER.CRP", "");
  const auto run = RunScript("x<F1><F4>gone<Enter><dump>k<dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(Row(run.dumps[0], 15), Framed("FILE NOT FOUND 53"));
  EXPECT_EQ(Row(run.dumps[0], 16), Framed("Hit any key to retry"));
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText());
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OTHER.CRP"});
}

// ---- Directory ----

struct DirectoryCase {
  int files;
  // Entries start on row 9. One file leaves the free line on row 10; two fill row 9 and are
  // followed by an empty row, giving 11; three use rows 9 and 10, giving 11 again.
  int free_row;  // the free-bytes line; "Press any key" two rows below
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.files << " files"; }

class DirectoryScreenTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryScreenTest, ListsThePuzzleFilesTwoToARow) {
  ScratchDirectory dir;
  const std::vector<std::string> names = {"ONE", "TWO", "SIX"};
  std::set<std::string> entries;
  for (int i = 0; i < GetParam().files; ++i) {
    dir.Write(names[static_cast<std::size_t>(i)] + ".CRP", "");
    // Three letters, five blanks, .CRP and six blanks make the 18 characters of an entry. The
    // fixed padding relies on the names being three letters long.
    entries.insert(names[static_cast<std::size_t>(i)] + "     .CRP      ");
  }
  dir.Write("NOTES.TXT", "not listed");
  const auto run = RunScript("x<F1><F5><dump>k<dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 3u);
  const auto& listing = run.dumps[0];
  const int free_row = GetParam().free_row;
  EXPECT_EQ(Row(listing, 6), Padded("Directory of .CRP files (Cryptograms)"));
  EXPECT_EQ(ColourRow(listing, 6), "bbbbbbbbb.bb.bbbb.bbbbb.bbbbbbbbbbbbb...");
  EXPECT_EQ(Row(listing, 8), Padded(DosDirectoryLine(dir.path())));
  EXPECT_EQ(ColourRow(listing, 8)[0], '9');
  // The entries in the file system's order: 18 characters each, two to a row.
  std::set<std::string> shown;
  for (int row = 9; row < free_row; ++row) {
    const std::string text = Row(listing, row);
    // `at` takes the values 0 and 18, the two entries of a row. They cover 36 of the 40 columns,
    // and the remaining four are checked to be blank below.
    for (std::size_t at = 0; at + 18 <= 36; at += 18) {
      // Blank slots are skipped: with one file the second half of row 9 is empty, and with two the
      // whole of row 10.
      if (text.substr(at, 18) != std::string(18, ' ')) shown.insert(text.substr(at, 18));
    }
    EXPECT_EQ(text.substr(36), "    ") << row;
  }
  EXPECT_EQ(shown, entries);
  if (GetParam().files == 2) {
    EXPECT_EQ(Row(listing, 10), kBlankRow) << "a full row of entries is followed by an empty one";
  }
  // The number depends on the host's disk, so only its form is checked. regex_match has to cover
  // the whole row, so nothing else may stand on it.
  EXPECT_TRUE(std::regex_match(Row(listing, free_row), std::regex(" [0-9]+ Bytes free *")))
      << Row(listing, free_row);
  EXPECT_EQ(ColourRow(listing, free_row)[1], '9');
  EXPECT_EQ(Row(listing, free_row + 1), kBlankRow);
  EXPECT_EQ(Row(listing, free_row + 2), Padded("Press any key to continue . . ."));
  EXPECT_EQ(ColourRow(listing, free_row + 2)[0], 'b');
  for (int row = free_row + 3; row <= 25; ++row) EXPECT_EQ(Row(listing, row), kBlankRow) << row;
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText());
  EXPECT_EQ(ColourRows(run.dumps[1]), MenuColours());
}

INSTANTIATE_TEST_SUITE_P(Counts, DirectoryScreenTest,
                         ::testing::Values(DirectoryCase{1, 10}, DirectoryCase{2, 11}, DirectoryCase{3, 11}),
                         ::wordloom::testing::PrintedName());

TEST(MenuFlowTest, DirectoryWithoutPuzzleFilesShowsTheReportAndGoesOn) {
  ScratchDirectory dir;
  dir.Write("NOTES.TXT", "not listed");
  // Two keys are needed here: the first dismisses the report and brings up the "Press any key"
  // line, the second returns to the menu.
  const auto run = RunScript("x<F1><F5><dump>k<dump>k<dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 4u);
  std::vector<std::string> report(25, kBlankRow);
  report[5] = Padded("Directory of .CRP files (Cryptograms)");
  report[7] = Padded(DosDirectoryLine(dir.path()));
  // The report appears on rows 15 and 16 from column 11, as it does over the menu, but here on the
  // directory screen without a frame; hence the ten blanks.
  report[14] = Padded("          FILE NOT FOUND 53");
  report[15] = Padded("          Hit any key to retry");
  EXPECT_EQ(TextRows(run.dumps[0]), report);
  EXPECT_EQ(ColourRow(run.dumps[0], 15).substr(10, 4), "eeee");
  // The report is not wiped when its key is pressed, so the second screen is the first with row 18
  // added.
  auto after = report;
  after[17] = Padded("Press any key to continue . . .");
  EXPECT_EQ(TextRows(run.dumps[1]), after);
  EXPECT_EQ(ColourRow(run.dumps[1], 18).substr(0, 5), "bbbbb");
  EXPECT_EQ(TextRows(run.dumps[2]), MenuText());
}

// ---- File faults: reported, and the program, the board and the files stay ----

struct FaultCase {
  // Used as part of the GoogleTest name, so it must be unique and made of letters and digits.
  const char* name;    // for the test's name
  const char* action;  // <F2>, <F3> or <F4>
  const char* typed;
  const char* report;  // row 15, from column 11
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FileFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // A function called from the test body and not SetUp, because the scratch folder is a local of
  // the test and has to exist first.
  static void SetUpFiles(const ScratchDirectory& dir) {
    dir.Write("RO.CRP", "\"r\"\r\n\"o\"\r\n");
    ::chmod((dir.path() / "RO.CRP").c_str(), 0444);
    dir.Write("BAD.CRP", "\"a\"\r\n\"b\"\r\n\"c\"\r\n");  // three fields: the last pair is cut
    std::filesystem::create_directory(dir.path() / "SUB.CRP");
  }
};

TEST_P(FileFaultTest, IsReportedAndTheProgramGoesOnWithTheBoardIntact) {
  ScratchDirectory dir;
  SetUpFiles(dir);
  // Taken after SetUpFiles, so it holds RO.CRP, BAD.CRP and SUB.CRP. A fault may neither remove
  // one of them nor leave a new file.
  const auto before = FilesIn(dir.path());
  const auto& c = GetParam();
  const auto run = RunScript(std::string("xhi<F1>") + c.action + c.typed + "<Enter><dump>k<dump><Esc><dump>",
                             dir.path());
  ASSERT_EQ(run.dumps.size(), 4u) << "the program ended";
  EXPECT_EQ(Row(run.dumps[0], 15), Framed(c.report));
  EXPECT_EQ(Row(run.dumps[0], 16), Framed("Hit any key to retry"));
  EXPECT_EQ(ColourRow(run.dumps[0], 15), FramedColours(c.report, 'e'));
  EXPECT_EQ(Row(run.dumps[0], 18), Framed(std::string("Flnm? ") + c.typed));
  // No done message: one key, and the menu again.
  EXPECT_EQ(TextRows(run.dumps[1]), MenuText());
  EXPECT_EQ(ColourRows(run.dumps[1]), MenuColours());
  EXPECT_TRUE(IsEditScreen(run.dumps[2]));
  // For the cut file this shows that nothing is loaded in part: its first complete pair, a with b,
  // would otherwise have replaced the H in the first cell.
  EXPECT_EQ(Row(run.dumps[2], 6).substr(10, 3), "HI ");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(FilesIn(dir.path()), before);
  EXPECT_EQ(dir.Read("RO.CRP"), "\"r\"\r\n\"o\"\r\n");
}

// On POSIX systems removing a file depends on the folder's permissions, not the file's, so
// DeleteReadOnly needs a refusal by the program itself. The star that Delete accepts is a bad name
// for Save, and "no\\a" is the path no\a, whose folder does not exist.
INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest,
                         ::testing::Values(FaultCase{"SaveOverReadOnly", "<F2>", "ro", "FILE ACCESS ERROR 75"},
                                           FaultCase{"DeleteReadOnly", "<F4>", "ro", "FILE ACCESS ERROR 75"},
                                           FaultCase{"SaveBadCharacter", "<F2>", "a+b", "BAD FILE NAME 64"},
                                           FaultCase{"SaveSecondDot", "<F2>", "a.b", "BAD FILE NAME 64"},
                                           FaultCase{"SaveWildcard", "<F2>", "a*", "BAD FILE NAME 64"},
                                           FaultCase{"LoadBadCharacter", "<F3>", "a;b", "BAD FILE NAME 64"},
                                           FaultCase{"DeleteBadCharacter", "<F4>", "a=b", "BAD FILE NAME 64"},
                                           FaultCase{"SaveOtherDrive", "<F2>", "q:a", "NO SUCH DRIVE 68"},
                                           FaultCase{"LoadOtherDrive", "<F3>", "q:a", "NO SUCH DRIVE 68"},
                                           FaultCase{"SaveMissingDirectory", "<F2>", "no\\a", "PATH NOT FOUND 76"},
                                           FaultCase{"LoadMissingDirectory", "<F3>", "no\\a", "PATH NOT FOUND 76"},
                                           FaultCase{"LoadCutPair", "<F3>", "bad", "BAD FILE DATA 62"},
                                           FaultCase{"LoadDirectory", "<F3>", "sub", "FILE ACCESS ERROR 75"},
                                           FaultCase{"SaveOverDirectory", "<F2>", "sub", "FILE ACCESS ERROR 75"}),
                         [](const ::testing::TestParamInfo<FaultCase>& fault) {
                           return std::string(fault.param.name);
                         });

TEST(MenuFlowTest, SecondFaultBehavesLikeTheFirst) {
  ScratchDirectory dir;
  // The same bad name is given twice and then a good one, all in one run, so anything the first
  // fault left behind would show in the later answers.
  const auto run = RunScript("xhi<F1><F2>a+b<Enter><dump>k<F2>a+b<Enter><dump>k<F2>ok<Enter><dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 4u);
  EXPECT_EQ(Row(run.dumps[0], 15), Framed("BAD FILE NAME 64"));
  EXPECT_EQ(Row(run.dumps[1], 15), Framed("BAD FILE NAME 64"));
  // A save after a failed one is reported done again.
  EXPECT_EQ(Row(run.dumps[2], 15), Framed("Done! Press any key"));
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OK.CRP"});
}

}  // namespace
}  // namespace wordloom
