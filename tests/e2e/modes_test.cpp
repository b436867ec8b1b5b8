// Edit mode and solve mode, run whole on the headless presenter: typing a cryptogram,
// solving it, the duplicate marker, Delete, the mode toggle, Esc and the bell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/headless_run.h"

namespace wordloom {
namespace {

using testing::ColourRows;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::StateLine;
using testing::TextRows;

// ---- The expected screen, built from the layout rules ----

// A 40 x 25 text grid with its colour grid, as a dump shows them: one character and one
// colour digit per cell ('.' blank, '?' for a cell no glyph matches).
class ExpectedScreen {
 public:
  ExpectedScreen() : text_(25, std::vector<std::string>(40, " ")), colours_(25, std::string(40, '.')) {}

  // `text` of single-byte characters from (row, column) on; blanks show as blank cells.
  ExpectedScreen& Put(int row, int column, std::string_view text, char colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int c = column + static_cast<int>(i);
      Cell(row, c, std::string(1, text[i]), text[i] == ' ' ? '.' : colour);
    }
    return *this;
  }
  // One cell holding `character` (UTF-8) in `colour`.
  ExpectedScreen& Cell(int row, int column, const std::string& character, char colour) {
    text_[Index(row)][Index(column)] = character;
    colours_[Index(row)][Index(column)] = colour;
    return *this;
  }
  const std::string& At(int row, int column) const { return text_[Index(row)][Index(column)]; }

  // The board frame (70, 20)-(250, 173): its top edge runs along pixel row 4 of text row 3
  // (the glyph of a single horizontal line), its bottom edge through row 22 and its sides
  // through columns 9 and 32 in places that match no glyph.
  ExpectedScreen& Frame(char colour) {
    for (int c = 10; c <= 31; ++c) Cell(3, c, "─", colour);
    for (int row = 3; row <= 21; ++row) {
      Cell(row, 9, "?", '?');
      Cell(row, 32, "?", '?');
    }
    for (int c = 9; c <= 32; ++c) Cell(22, c, "?", '?');
    return *this;
  }

  // Cell texts of board rows 1 to 6, 20 to a row, in reading order: cipher rows on text
  // rows 6, 9, ..., 21, answer rows on 5, 8, ..., 20, both from column 11.
  ExpectedScreen& CipherRows(std::string_view cells) { return BoardRows(cells, 3, 'b'); }
  ExpectedScreen& AnswerRows(std::string_view cells) { return BoardRows(cells, 2, 'f'); }

  // The cursor box at `index`: its top edge is the last pixel row of the answer cell (an
  // underscore when that cell is blank), its sides and bottom edge run along the last
  // pixel column and row of the cipher cell (which still reads as its character), and the
  // bar fills the top two pixel rows of the free row below, which matches no glyph.
  ExpectedScreen& CursorBox(int index) {
    const int row = 3 * ((index - 1) / 20 + 1);
    const int column = 10 + (index - 1) % 20 + 1;
    if (At(row + 2, column) == " ") Cell(row + 2, column, "_", 'c');
    if (row + 4 != 22) Cell(row + 4, column, "?", '?');
    return *this;
  }

  // The letters panel; `used` names the letters whose pool entries hold " ".
  ExpectedScreen& Panel(std::string_view used) {
    Put(4, 1, "Letters", '7');
    Put(5, 1, "Not Used", '7');
    for (int p = 1; p <= 13; ++p) {
      for (int half = 0; half < 2; ++half) {
        const char letter = static_cast<char>('a' + 2 * (p - 1) + half);
        const bool free = used.find(letter) == std::string_view::npos;
        Put(p + 6, 3 + 3 * half, std::string(1, free ? static_cast<char>(letter - 'a' + 'A') : ' '), '7');
      }
    }
    return *this;
  }

  ExpectedScreen& EditCaptions() {
    Put(2, 1, "         EDIT/ENTER  CRYPTOGRAM", 'b');
    Put(23, 1, "          Press ", 'b').Put(23, 17, "ENTER", 'e').Put(23, 22, " to solve ", 'b');
    Put(6, 33, "F1=Menu", 'b');
    Put(4, 33, "ESC=Quit", 'c');
    return Frame('b');
  }

  // What solve mode draws on entry over edit mode's screen: "ESC=Quit" stays, "F1=Menu"
  // goes, the frame turns white.
  ExpectedScreen& SolveCaptions() {
    Put(2, 1, "            SOLVE CRYPTOGRAM   ", 'f');
    Put(23, 1, "          Press ", 'f').Put(23, 17, "ENTER", 'e').Put(23, 22, " to edit ", 'f');
    Put(6, 33, "       ", 'f');
    return Frame('f');
  }

  ExpectedScreen& Duplicate(char letter) { return Put(22, 2, std::string("DUP ") + letter, 'c'); }
  ExpectedScreen& NoDuplicate() { return Put(22, 2, "      ", 'c'); }

  std::vector<std::string> Text() const {
    std::vector<std::string> rows;
    for (const auto& row : text_) {
      std::string line;
      for (const auto& cell : row) line += cell;
      rows.push_back(line);
    }
    return rows;
  }
  const std::vector<std::string>& Colours() const { return colours_; }

 private:
  static std::size_t Index(int one_based) { return static_cast<std::size_t>(one_based - 1); }

  ExpectedScreen& BoardRows(std::string_view cells, int offset, char colour) {
    for (std::size_t i = 0; i < cells.size() && i < 120; ++i) {
      const int r = static_cast<int>(i) / 20 + 1;
      const int c = static_cast<int>(i) % 20 + 1;
      Put(3 * r + offset, 10 + c, cells.substr(i, 1), colour);
    }
    return *this;
  }

  std::vector<std::vector<std::string>> text_;
  std::vector<std::string> colours_;
};

// Compares the whole text and colour grids of a dump, row by row.
void ExpectScreen(const std::string& dump, const ExpectedScreen& expected) {
  const auto text = TextRows(dump);
  const auto colours = ColourRows(dump);
  const auto want_text = expected.Text();
  for (std::size_t r = 0; r < 25; ++r) {
    EXPECT_EQ(text[r], want_text[r]) << "text row " << r + 1;
    EXPECT_EQ(colours[r], expected.Colours()[r]) << "colour row " << r + 1;
  }
}

std::string State(int row, int column, int colour, int bells) {
  return "mode 320x200 cursor " + std::to_string(row) + "," + std::to_string(column) + " colour " +
         std::to_string(colour) + " background 0 bells " + std::to_string(bells);
}

// Whether pixel (px, py) belongs to the cursor box of cell `index`.
bool InCursorBox(int index, int px, int py) {
  const int x = 80 + 8 * ((index - 1) % 20);
  const int y = 48 + 24 * ((index - 1) / 20);
  if (px < x - 1 || px > x + 7 || py < y - 9 || py > y + 1) return false;
  return py == y - 9 || py >= y - 1 || px == x - 1 || px == x + 7;
}

// Inside the board frame, the colour-12 pixels of the final picture are exactly the
// cursor box of cell `index` (0: no box anywhere).
void ExpectBoxOnlyAt(const platform::Screen& screen, int index) {
  int box_pixels = 0;
  for (int py = 21; py < 173; ++py) {
    for (int px = 71; px < 250; ++px) {
      const bool in_box = index != 0 && InCursorBox(index, px, py);
      box_pixels += in_box ? 1 : 0;
      ASSERT_EQ(screen.Pixel(px, py) == 12, in_box) << "pixel " << px << "," << py;
    }
  }
  EXPECT_EQ(box_pixels, index != 0 ? 50 : 0);  // 4 lines of 9 and 2 sides of 7 more
}

// The first pass of edit mode, as the title leaves it: every cell " ", no panel.
ExpectedScreen FirstEditScreen() {
  ExpectedScreen screen;
  screen.EditCaptions();
  return screen;
}

// ---- Edit mode ----

TEST(EditModeRunTest, FirstPassShowsTheEditScreenWithoutThePanel) {
  ScratchDirectory dir;
  // The main loop's poll finds nothing and edit mode starts; the run ends where edit
  // mode waits.
  const auto run = RunScript("x", dir.path());
  ExpectScreen(run.final_dump(), FirstEditScreen().CursorBox(1));
  // The last drawing was "ESC=Quit" in light red with a line end.
  EXPECT_EQ(StateLine(run.final_dump()), State(5, 1, 12, 0));
  ExpectBoxOnlyAt(run.final_screen, 1);
}

TEST(EditModeRunTest, TypedCryptogramGoesIntoTheCipherRowInCapitals) {
  ScratchDirectory dir;
  const auto run = RunScript("xnffu bu oppo", dir.path());
  ExpectScreen(run.final_dump(), FirstEditScreen().CipherRows("NFFU BU OPPO").CursorBox(13));
  EXPECT_EQ(StateLine(run.final_dump()), State(22, 1, 11, 0));
  ExpectBoxOnlyAt(run.final_screen, 13);
}

TEST(EditModeRunTest, HundredAndTwentyCharactersFillTheBoardAndTheNextOverwritesCell1) {
  ScratchDirectory dir;
  const std::string rows[6] = {"abcdefghijklmnopqrst", "uvwxyz0123456789.,;:", "ABCDEFGHIJKLMNOPQRST",
                               "UVWXYZ!#$%&'()*+-/=?", "bcdefghijklmnopqrstu", "vwxyz@[]^_`{|}~12345"};
  std::string script = "x" + rows[0] + "<dump>";
  for (int r = 1; r < 6; ++r) script += rows[r];
  script += "<dump>%<dump>";
  const auto run = RunScript(script, dir.path());
  ASSERT_EQ(run.dumps.size(), 4u);

  const std::string drawn[6] = {"ABCDEFGHIJKLMNOPQRST", "UVWXYZ0123456789.,;:", "ABCDEFGHIJKLMNOPQRST",
                                "UVWXYZ!#$%&'()*+-/=?", "BCDEFGHIJKLMNOPQRSTU", "VWXYZ@[]^_`{|}~12345"};
  // After the last cell of board row 1 the cursor is on the first cell of row 2.
  ExpectScreen(run.dumps[0], FirstEditScreen().CipherRows(drawn[0]).CursorBox(21));
  std::string all;
  for (const auto& row : drawn) all += row;
  // After cell 120 the cursor wraps to cell 1.
  ExpectScreen(run.dumps[1], FirstEditScreen().CipherRows(all).CursorBox(1));
  all[0] = '%';
  ExpectScreen(run.dumps[2], FirstEditScreen().CipherRows(all).CursorBox(2));
  ExpectBoxOnlyAt(run.final_screen, 2);
}

TEST(EditModeRunTest, BackspaceMovesLeftWithoutErasingAndSpaceBlanksACell) {
  ScratchDirectory dir;
  const auto run = RunScript("xabc<Bksp><Bksp> <Bksp><Bksp><Bksp><dump><Right>", dir.path());
  // Three Backspaces from cell 3 go to cell 2, cell 1 and round to cell 120.
  ExpectScreen(run.dumps[0], FirstEditScreen().CipherRows("A C").CursorBox(120));
  ExpectScreen(run.final_dump(), FirstEditScreen().CipherRows("A C").CursorBox(1));
  ExpectBoxOnlyAt(run.final_screen, 1);
  EXPECT_EQ(run.bells, 0);
}

TEST(EditModeRunTest, CursorKeysWrapAroundTheBoard) {
  ScratchDirectory dir;
  const auto run = RunScript("x<Up><dump><Down><Down><dump><Left><dump>", dir.path());
  ExpectScreen(run.dumps[0], FirstEditScreen().CursorBox(101));
  ExpectScreen(run.dumps[1], FirstEditScreen().CursorBox(21));
  ExpectScreen(run.dumps[2], FirstEditScreen().CursorBox(20));
  ExpectBoxOnlyAt(run.final_screen, 20);
}

TEST(EditModeRunTest, TabAndUnnamedExtendedKeysOnlySoundTheBell) {
  ScratchDirectory dir;
  const auto run = RunScript("x<Tab><F2><F3><F10><F11><S-F1><A-F1><Home><End><PgUp><PgDn><Ins><A-x><S-Tab>",
                             dir.path());
  ExpectScreen(run.final_dump(), FirstEditScreen().CursorBox(1));
  EXPECT_EQ(StateLine(run.final_dump()), State(5, 1, 12, 14));
  ExpectBoxOnlyAt(run.final_screen, 1);
}

TEST(EditModeRunTest, ControlCharactersAreStoredAndDrawnAsTheirGlyphs) {
  ScratchDirectory dir;
  // Ctrl-A, Ctrl-B, Ctrl-C, Ctrl-N, Ctrl-Z and code 127: the code page's face, inverse
  // face, heart, double note, right arrow and house.
  const auto run = RunScript("x<C-a><C-b><C-c><C-n><C-z><#127>a", dir.path());
  auto expected = FirstEditScreen();
  const char* glyphs[] = {"☺", "☻", "♥", "♫", "→", "⌂"};
  for (int i = 0; i < 6; ++i) expected.Cell(6, 11 + i, glyphs[i], 'b');
  expected.Put(6, 17, "A", 'b').CursorBox(8);
  ExpectScreen(run.final_dump(), expected);
  EXPECT_EQ(run.bells, 0);
}

// A control code typed into a cell is kept as typed and drawn as its glyph: Ctrl-G
// rings nothing, Ctrl-L clears nothing, Ctrl-J and codes 28 to 31 move nothing.
TEST(EditModeRunTest, ControlCodesInCellsAreDrawnAsTheirGlyphs) {
  ScratchDirectory dir;
  const auto run = RunScript("x<C-g>b<C-l><C-j><#28><#29><#30><#31>c<dump>", dir.path());
  EXPECT_EQ(StateLine(run.final_dump()), State(22, 1, 11, 0));
  const auto rows = TextRows(run.final_dump());
  EXPECT_EQ(rows[1], "         EDIT/ENTER  CRYPTOGRAM         ");
  const std::string cells = "•B♀◙∟↔▲▼C";
  EXPECT_EQ(rows[5].substr(10, cells.size()), cells);
}

TEST(EditModeRunTest, LeavingTheMenuRedrawsTheWholeEditScreenWithThePanel) {
  ScratchDirectory dir;
  // Any key but F2 to F5 leaves the menu with the screen cleared; edit mode then draws
  // its captions, the letters panel and both row sets, and the cursor keeps its cell.
  const auto run = RunScript("xab<Right><F1>x", dir.path());
  auto expected = FirstEditScreen().Panel("").CipherRows("AB").CursorBox(4);
  ExpectScreen(run.final_dump(), expected);
  EXPECT_EQ(StateLine(run.final_dump()), State(21, 1, 15, 0));
  ExpectBoxOnlyAt(run.final_screen, 4);
}

TEST(EditModeRunTest, EscEndsTheProgramAtOnceWithTheBoxErased) {
  ScratchDirectory dir;
  const auto run = RunScript("xab<Esc>cd", dir.path());
  EXPECT_EQ(run.status, 0);
  ExpectScreen(run.final_dump(), FirstEditScreen().CipherRows("AB"));
  ExpectBoxOnlyAt(run.final_screen, 0);
}

TEST(EditModeRunTest, LowerCaseQIsStoredLikeAnyLetter) {
  ScratchDirectory dir;
  const auto run = RunScript("xqq", dir.path());
  ExpectScreen(run.final_dump(), FirstEditScreen().CipherRows("QQ").CursorBox(3));
}

// ---- Solve mode ----

// The cryptogram "NFFU BU OPPO" (MEET AT NOON shifted by one letter).
constexpr std::string_view kCode = "NFFU BU OPPO";
constexpr std::string_view kTyped = "xnffu bu oppo<Enter>";

// Solve mode's screen over the edit screen that typed kCode: the panel with `used`
// taken, the answer row `answers`.
ExpectedScreen SolveScreen(std::string_view answers, std::string_view used) {
  ExpectedScreen screen;
  screen.EditCaptions().CipherRows(kCode);
  screen.SolveCaptions().Panel(used).AnswerRows(answers);
  return screen;
}

TEST(SolveModeRunTest, EntryDrawsTheSolveScreenOverTheEditScreen) {
  ScratchDirectory dir;
  const auto run = RunScript(kTyped, dir.path());
  ExpectScreen(run.final_dump(), SolveScreen("", "").CursorBox(1));
  // Drawing the answer rows comes last: a line end after row 20, colour 15.
  EXPECT_EQ(StateLine(run.final_dump()), State(21, 1, 15, 0));
  ExpectBoxOnlyAt(run.final_screen, 1);
  EXPECT_EQ(run.final_screen.Pixel(70, 100), 15);  // the frame shows the mode
}

TEST(SolveModeRunTest, SolvingLetterByLetter) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) +
                                 "m<dump><Right>e<dump><Right><Right>t<Right><Right>a"
                                 "<Right><Right><Right>n<Right>o<dump>",
                             dir.path());
  ASSERT_EQ(run.dumps.size(), 4u);
  ExpectScreen(run.dumps[0], SolveScreen("M", "m").NoDuplicate().CursorBox(1));
  // Both F cells take the guess.
  ExpectScreen(run.dumps[1], SolveScreen("MEE", "em").NoDuplicate().CursorBox(2));
  ExpectScreen(run.dumps[2], SolveScreen("MEET AT NOON", "aemnot").NoDuplicate().CursorBox(10));
  // The panel comes last: a line end after row 19, and the cipher colour.
  EXPECT_EQ(StateLine(run.dumps[2]), State(20, 1, 11, 0));
  ExpectBoxOnlyAt(run.final_screen, 10);
}

TEST(SolveModeRunTest, DuplicateGuessShowsTheMarkerUntilTheNextKey) {
  ScratchDirectory dir;
  // "e" over P (guess "o") while the F cells have "e".
  const auto run = RunScript(std::string(kTyped) +
                                 "<Right>e<Right><Right><Right><Right><Right><Right><Right><Right>o"
                                 "<dump>e<dump><Right><dump>",
                             dir.path());
  ASSERT_EQ(run.dumps.size(), 4u);
  ExpectScreen(run.dumps[0], SolveScreen(" EE      OO", "eo").CursorBox(10));
  ExpectScreen(run.dumps[1], SolveScreen(" EE      OO", "eo").Duplicate('E').CursorBox(10));
  EXPECT_EQ(StateLine(run.dumps[1]), State(22, 7, 15, 0));
  ExpectScreen(run.dumps[2], SolveScreen(" EE      OO", "eo").NoDuplicate().CursorBox(11));
  EXPECT_EQ(run.bells, 0);
}

TEST(SolveModeRunTest, NewGuessReplacesTheOldAndReturnsItToThePanel) {
  ScratchDirectory dir;
  // "e" then "t" over the F cells: both show T, E is back in the panel, T is gone.
  const auto run = RunScript(std::string(kTyped) + "<Right>e<dump>t<dump>", dir.path());
  ExpectScreen(run.dumps[0], SolveScreen(" EE", "e").CursorBox(2));
  ExpectScreen(run.dumps[1], SolveScreen(" TT", "t").CursorBox(2));
}

// With Caps Lock on a guess is still a lower-case letter: "E" is "e", a duplicate here,
// and "T" takes T from the panel.
TEST(SolveModeRunTest, CapitalTypedGuessIsItsLowerCaseLetter) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Right>e<Left>E<dump><Right><Right><Right>T<dump>", dir.path());
  ExpectScreen(run.dumps[0], SolveScreen(" EE", "e").Duplicate('E').CursorBox(1));
  ExpectScreen(run.dumps[1], SolveScreen(" EET  T", "et").NoDuplicate().CursorBox(4));
}

// The board shows a coded "f" and "F" alike: one guess fills both.
TEST(SolveModeRunTest, CodedLettersAreOneWhateverTheirCase) {
  ScratchDirectory dir;
  const auto run = RunScript("xnfFu bu oppo<Enter><Right>e<dump>", dir.path());
  ExpectScreen(run.final_dump(), SolveScreen(" EE", "e").NoDuplicate().CursorBox(2));
}

TEST(SolveModeRunTest, SpaceErasesAGuessEverywhereAndIsNeverADuplicate) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Right>e <dump> <dump>", dir.path());
  ExpectScreen(run.dumps[0], SolveScreen("", "").NoDuplicate().CursorBox(2));
  ExpectScreen(run.dumps[1], SolveScreen("", "").NoDuplicate().CursorBox(2));
}

TEST(SolveModeRunTest, DeleteEmptiesEveryGuessRefillsThePanelAndKeepsTheCode) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "m<Right>e<Right><Right>t<Del>", dir.path());
  ExpectScreen(run.final_dump(), SolveScreen("", "").NoDuplicate().CursorBox(1));
  EXPECT_EQ(StateLine(run.final_dump()), State(20, 1, 11, 0));
  ExpectBoxOnlyAt(run.final_screen, 1);
}

TEST(SolveModeRunTest, KeysOverABlankCodedCellDoNothingWhileTabStillRings) {
  ScratchDirectory dir;
  // Cell 5 holds the blank between NFFU and BU; cell 13 nothing typed (" ").
  const auto run = RunScript(std::string(kTyped) + "<Right><Right><Right><Right>z<F1><Home>n<dump><Tab><dump>",
                             dir.path());
  ExpectScreen(run.dumps[0], SolveScreen("", "").NoDuplicate().CursorBox(5));
  EXPECT_EQ(StateLine(run.dumps[0]), State(22, 8, 15, 0));
  EXPECT_EQ(StateLine(run.dumps[1]), State(22, 8, 15, 1));
}

TEST(SolveModeRunTest, UnnamedExtendedKeysOverACodedLetterRingAndOpenNoMenu) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<F1><F2><Home><PgDn><Ins><A-q><Tab>", dir.path());
  ExpectScreen(run.final_dump(), SolveScreen("", "").NoDuplicate().CursorBox(1));
  EXPECT_EQ(StateLine(run.final_dump()), State(22, 8, 15, 7));
}

TEST(SolveModeRunTest, DigitsAndControlCharactersAreCodedLettersToo) {
  ScratchDirectory dir;
  const auto run = RunScript("x7<C-a>7<Enter>s<Right>e<Right>", dir.path());
  ExpectedScreen expected;
  expected.EditCaptions().CipherRows("7 7").Cell(6, 12, "☺", 'b');
  expected.SolveCaptions().Panel("es").AnswerRows("SES").NoDuplicate().CursorBox(3);
  ExpectScreen(run.final_dump(), expected);
}

TEST(SolveModeRunTest, BackspaceMovesLeftLikeTheLeftArrowAndWraps) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Bksp><dump><Left><dump><Right><Right>", dir.path());
  ExpectScreen(run.dumps[0], SolveScreen("", "").NoDuplicate().CursorBox(120));
  ExpectScreen(run.dumps[1], SolveScreen("", "").NoDuplicate().CursorBox(119));
  ExpectBoxOnlyAt(run.final_screen, 1);
}

TEST(SolveModeRunTest, EscEndsTheProgramAtOnce) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Right>e<Esc>t", dir.path());
  EXPECT_EQ(run.status, 0);
  ExpectScreen(run.final_dump(), SolveScreen(" EE", "e").NoDuplicate());
  ExpectBoxOnlyAt(run.final_screen, 0);
}

// ---- Between the modes ----

TEST(ModeToggleTest, EnterInSolveModeComesBackToEditModeWithThePanelLeftOnScreen) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Right>e<Enter>", dir.path());
  ExpectedScreen expected = SolveScreen(" EE", "e").NoDuplicate();
  expected.EditCaptions().CursorBox(1);
  ExpectScreen(run.final_dump(), expected);
  EXPECT_EQ(StateLine(run.final_dump()), State(5, 1, 12, 0));
  EXPECT_EQ(run.final_screen.Pixel(250, 100), 11);
  ExpectBoxOnlyAt(run.final_screen, 1);
}

TEST(ModeToggleTest, DeleteInEditModeEmptiesTheCodeAndLeavesTheGuessesOnScreen) {
  ScratchDirectory dir;
  const auto run = RunScript(std::string(kTyped) + "<Right>e<Enter><Right><Right><Del><dump><Enter>", dir.path());
  ExpectedScreen in_edit = SolveScreen(" EE", "e").NoDuplicate();
  in_edit.EditCaptions().CipherRows(std::string(12, ' ')).CursorBox(1);
  ExpectScreen(run.dumps[0], in_edit);
  EXPECT_EQ(StateLine(run.dumps[0]), State(22, 1, 11, 0));
  // Back in solve mode the guesses are still in their cells.
  ExpectedScreen in_solve = in_edit;
  in_solve.SolveCaptions().Panel("e").AnswerRows(" EE").Cell(5, 11, "_", 'c').Cell(7, 11, "?", '?');
  ExpectScreen(run.final_dump(), in_solve);
}

TEST(ModeToggleTest, GuessesFollowTheCodeWhenEditModeChangesIt) {
  ScratchDirectory dir;
  // N gets guess m; edit mode then turns cell 2 into an N as well, which keeps its old
  // guess E until solve mode guesses again: then both N cells show the new guess and only
  // the replaced M (under the cursor) goes back to the panel.
  const auto run = RunScript(std::string(kTyped) + "m<Right>e<Enter><Right>n<Enter>w", dir.path());
  ExpectedScreen expected;
  expected.EditCaptions().CipherRows("NNFU BU OPPO");
  expected.SolveCaptions().Panel("ew").AnswerRows("WWE").NoDuplicate().CursorBox(1);
  ExpectScreen(run.final_dump(), expected);
}

}  // namespace
}  // namespace wordloom
