// F7 on the title screen: the instructions screen and the documentation viewer, run whole
// on the headless presenter with the documentation file in the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/run.h"
#include "presenters/headless/headless_host.h"
#include "presenters/headless/key_script.h"
#include "support/case_name.h"
#include "support/headless_run.h"

namespace wordloom {
namespace {

using testing::ColourRows;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::StateLine;
using testing::TextRows;

// `text` (UTF-8) with blanks up to `columns` characters.
std::string Row(const std::string& text, std::size_t columns = 40) {
  std::size_t characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  return text + std::string(columns - characters, ' ');
}

// A colour row: `colours` then '.' (blank cells) up to `columns`.
std::string Dots(const std::string& colours, std::size_t columns = 40) {
  return colours + std::string(columns - colours.size(), '.');
}

// The colour row of a text row drawn in one colour: '?' stays, blanks are '.'.
std::string ColourOf(const std::string& text, char colour) {
  std::string out;
  for (char c : text) out += c == '?' ? '?' : c == ' ' ? '.' : colour;
  return out;
}

// The instructions screen: heading, the lines in light cyan, the frame in cyan. The
// frame's top edge runs through the middle of row 3, its bottom edge through row 25 and
// its left edge down the first pixel column of column 1, making shapes that no glyph has;
// its right edge is the last pixel column of column 40, which leaves those cells blank.
std::vector<std::string> InstructionsText(bool with_f7_line) {
  return {
      Row(""),
      Row("         WORDLOOM  INSTRUCTIONS"),
      std::string(40, '?'),
      Row("?"),
      Row("? * Press ENTER to toggle between the"),
      Row("?   EDIT and ENTER modes."),
      Row("?"),
      Row("? * Press DELETE to erase all entries"),
      Row("?   for that mode."),
      Row("?"),
      Row("? * Press F1 for utilities menu."),
      Row("?"),
      Row("? * Press ESC to quit - Return to DOS."),
      Row("?"),
      Row("? * Use backspace and cursor keys"),
      Row("?   to select position."),
      Row("?"),
      Row("?"),
      Row("?"),
      Row(with_f7_line ? "? * F7 = Display Documentation" : "?"),
      Row("?"),
      Row("? * Press any other key to begin -"),
      Row("?"),
      Row("?"),
      std::string(40, '?'),
  };
}

std::vector<std::string> InstructionsColours(bool with_f7_line) {
  auto colours = InstructionsText(with_f7_line);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = ColourOf(colours[i], i == 1 ? 'd' : 'b');
  return colours;
}

// Edit mode's first screen after the title: its captions, empty cells, the frame (whose
// sides cross columns 9 and 32) and nothing left of the screens before it.
void ExpectEditMode(const std::string& dump) {
  EXPECT_EQ(StateLine(dump).substr(0, 13), "mode 320x200 ");
  const auto text = TextRows(dump);
  const auto colours = ColourRows(dump);
  EXPECT_EQ(text[0], Row(""));
  EXPECT_EQ(text[1], Row("         EDIT/ENTER  CRYPTOGRAM"));
  EXPECT_EQ(colours[1], ColourOf(text[1], 'b'));
  EXPECT_EQ(text[3], Row("        ?                      ?ESC=Quit"));
  EXPECT_EQ(text[5], Row("        ?                      ?F1=Menu"));
  for (int row : {10, 13, 16, 19}) {
    EXPECT_EQ(text[static_cast<std::size_t>(row - 1)], Row("        ?                      ?")) << row;
  }
  EXPECT_EQ(text[22], Row("          Press ENTER to solve"));
  EXPECT_EQ(colours[22], Dots("..........bbbbb.eeeee.bb.bbbbb"));
  EXPECT_EQ(text[23], Row(""));
  EXPECT_EQ(text[24], Row(""));
}

constexpr std::size_t kWide = 80;
const std::string kPrompt = "Press any key to continue . . .";

const std::string kPromptColours = "fffff.fff.fff.ff.ffffffff.f.f.f";

// Row 23 of the viewer, text and colours: `row` with the prompt over columns 26 to 56.
std::string WithPrompt(std::string row) { return row.replace(25, kPrompt.size(), kPrompt); }
std::string WithPromptColours(std::string row) { return row.replace(25, kPromptColours.size(), kPromptColours); }

TEST(InstructionsRunTest, WithoutTheDocumentF7ShowsTheInstructionsAndF7ThereStartsEditMode) {
  ScratchDirectory dir;
  const auto run = RunScript("<F7><dump><F7>", dir.path());
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(StateLine(run.dumps[0]).substr(0, 13), "mode 320x200 ");
  EXPECT_EQ(TextRows(run.dumps[0]), InstructionsText(false));
  EXPECT_EQ(ColourRows(run.dumps[0]), InstructionsColours(false));
  ExpectEditMode(run.final_dump());
}

TEST(InstructionsRunTest, WithoutTheDocumentAnyOtherKeyStartsEditModeAndIsConsumed) {
  ScratchDirectory dir;
  const auto run = RunScript("<F7>x", dir.path());
  ExpectEditMode(run.final_dump());
  // The x did not reach edit mode: cipher cell 1 is empty.
  EXPECT_EQ(TextRows(run.final_dump())[5].substr(10, 1), " ");
}

class InstructionsOtherKeyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InstructionsOtherKeyTest, WithTheDocumentOfferF7AndOtherKeysStartEditModeAtOnce) {
  ScratchDirectory dir;
  dir.Write("WORDLOOM.DOC", "never shown\r\n");
  const auto run = RunScript(std::string("<F7><dump>") + GetParam(), dir.path());
  ASSERT_EQ(run.dumps.size(), 2u);  // no viewer in between
  EXPECT_EQ(TextRows(run.dumps[0]), InstructionsText(true));
  EXPECT_EQ(ColourRows(run.dumps[0]), InstructionsColours(true));
  ExpectEditMode(run.final_dump());
  EXPECT_EQ(TextRows(run.final_dump())[5].substr(10, 1), " ");
}

INSTANTIATE_TEST_SUITE_P(Keys, InstructionsOtherKeyTest,
                         ::testing::Values("a", "<Left>", "<Enter>", "<F1>", "<Esc>"),
                         ::wordloom::testing::PrintedName());

struct ViewerCase {
  const char* name;
  std::string document;
  std::vector<std::string> text;     // rows 1 to 25 of the viewer, 80 columns
  std::vector<std::string> colours;  // rows 1 to 25 of its colour grid
  int bells;
};

void PrintTo(const ViewerCase& c, std::ostream* out) { *out << c.name; }

class ViewerTest : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerTest, ShowsTheDocumentWithThePromptAndComesBackToEditMode) {
  ScratchDirectory dir;
  dir.Write("wordloom.doc", GetParam().document);
  // Enter closes the viewer: it must reach neither the instructions nor edit mode.
  const auto run = RunScript("<F7><F7><dump><Enter>", dir.path());
  ASSERT_EQ(run.dumps.size(), 2u);
  const auto& viewer = run.dumps[0];
  EXPECT_EQ(StateLine(viewer),
            "mode 640x350 cursor 23,57 colour 15 background 0 bells " + std::to_string(GetParam().bells));
  EXPECT_EQ(TextRows(viewer), GetParam().text);
  EXPECT_EQ(ColourRows(viewer), GetParam().colours);
  ExpectEditMode(run.final_dump());
  EXPECT_EQ(dir.Read("wordloom.doc"), GetParam().document);  // the document is never changed
}

ViewerCase ShortDocument() {
  ViewerCase c{"Short", "WORDLOOM notes\r\n\r\nPress F7 to see this.\r\n", {}, {}, 0};
  c.text.assign(25, Row("", kWide));
  c.colours.assign(25, std::string(kWide, '.'));
  c.text[0] = Row("WORDLOOM notes", kWide);
  c.colours[0] = Dots("77777777.77777", kWide);
  c.text[2] = Row("Press F7 to see this.", kWide);
  c.colours[2] = Dots("77777.77.77.777.77777", kWide);
  c.text[22] = WithPrompt(c.text[22]);
  c.colours[22] = WithPromptColours(c.colours[22]);
  return c;
}

// 30 lines of 60 characters and a final line end. The screen scrolls as the lines come;
// at the end lines 7 to 30 stand on rows 1 to 24 with row 25 empty and the cursor on it,
// so the line end that follows scrolls the text area once more: lines 8 to 30 on rows 1
// to 23. The prompt then covers columns 26 to 56 of line 30.
ViewerCase LongDocument() {
  auto line = [](int n) {
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    return "Line " + number + " " + std::string(52, static_cast<char>('a' + n % 26));
  };
  ViewerCase c{"Long", "", {}, {}, 0};
  for (int n = 1; n <= 30; ++n) c.document += line(n) + "\r\n";
  c.text.assign(25, Row("", kWide));
  c.colours.assign(25, std::string(kWide, '.'));
  const std::string line_colours = "7777.77." + std::string(52, '7') + std::string(20, '.');
  for (int row = 1; row <= 23; ++row) {
    c.text[static_cast<std::size_t>(row - 1)] = Row(line(row + 7), kWide);
    c.colours[static_cast<std::size_t>(row - 1)] = line_colours;
  }
  c.text[22] = WithPrompt(c.text[22]);
  c.colours[22] = WithPromptColours(line_colours);
  return c;
}

// A tab to column 9, control bytes drawn as their glyphs (the bell only sounds), code page
// 437 letters and lines, a line of 90 characters that runs on to the next row, and no
// line end at the end of the file.
ViewerCase SpecialBytes() {
  const std::string digits = "0123456789";
  std::string long_line;
  for (int i = 0; i < 9; ++i) long_line += digits;
  ViewerCase c{"SpecialBytes",
               "A\tB\x01\x0C\x1B\x7F\a\r\n"
               "\x81"
               "ber \xE1 \xC9\xCD\xBB\x0E\r\n" +
                   long_line,
               {},
               {},
               1};
  c.text.assign(25, Row("", kWide));
  c.colours.assign(25, std::string(kWide, '.'));
  c.text[0] = Row("A       B☺♀←⌂", kWide);
  c.colours[0] = Dots("7.......77777", kWide);
  c.text[1] = Row("über ß ╔═╗♫", kWide);
  c.colours[1] = Dots("7777.7.7777", kWide);
  c.text[2] = long_line.substr(0, 80);
  c.colours[2] = std::string(80, '7');
  c.text[3] = Row(digits, kWide);
  c.colours[3] = Dots("7777777777", kWide);
  c.text[22] = WithPrompt(c.text[22]);
  c.colours[22] = WithPromptColours(c.colours[22]);
  return c;
}

INSTANTIATE_TEST_SUITE_P(Documents, ViewerTest, ::testing::Values(ShortDocument(), LongDocument(), SpecialBytes()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(InstructionsRunTest, F7InTheViewerClosesItLikeAnyOtherKey) {
  ScratchDirectory dir;
  dir.Write("WORDLOOM.DOC", "text\r\n");
  const auto run = RunScript("<F7><F7><F7>", dir.path());
  ExpectEditMode(run.final_dump());
  EXPECT_EQ(TextRows(run.final_dump())[5].substr(10, 1), " ");
}

// The headless host, which also removes the documentation file the first time the
// program polls the keyboard: after start-up found it, before F7 asks for it.
class RemovingHost : public headless::HeadlessHost {
 public:
  RemovingHost(std::vector<headless::ScriptStep> steps, std::filesystem::path file)
      : HeadlessHost(std::move(steps), ""), file_(std::move(file)) {}
  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override {
    std::filesystem::remove(file_);
    HeadlessHost::KeyboardIdle(screen, keys);
  }

 private:
  std::filesystem::path file_;
};

TEST(InstructionsRunTest, DocumentRemovedAfterStartUpShowsTheShellsReportThenEditMode) {
  ScratchDirectory dir;
  dir.Write("WORDLOOM.DOC", "gone before it is shown\r\n");
  const auto script = headless::ParseKeyScript("<F7><dump><F7><dump>x");
  ASSERT_EQ(script.error, "");
  RemovingHost host(script.steps, dir.path() / "WORDLOOM.DOC");
  EXPECT_EQ(app::RunOnHost(host, dir.path()), 0);
  const auto& dumps = host.text_dumps();
  ASSERT_EQ(dumps.size(), 3u);
  // The flag was set at start-up, so the F7 line is there.
  EXPECT_EQ(TextRows(dumps[0]), InstructionsText(true));
  std::vector<std::string> text(25, Row("", kWide));
  text[0] = Row("File not found - WORDLOOM.DOC", kWide);
  text[22] = WithPrompt(text[22]);
  EXPECT_EQ(StateLine(dumps[1]), "mode 640x350 cursor 23,57 colour 15 background 0 bells 0");
  EXPECT_EQ(TextRows(dumps[1]), text);
  EXPECT_EQ(ColourRows(dumps[1])[0].substr(0, 30), "7777.777.77777.7.777777777777.");
  ExpectEditMode(dumps[2]);
}

}  // namespace
}  // namespace wordloom
