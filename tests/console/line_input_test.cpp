#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presenters/headless/key_script.h"
#include "support/case_name.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace wordloom::console {
namespace {

using testing::Padded;
using testing::ScreenRow;

using testing::WatchingHost;

std::vector<platform::Key> ScriptKeys(std::string_view script) {
  const auto parsed = headless::ParseKeyScript(script);
  EXPECT_EQ(parsed.error, "") << script;
  std::vector<platform::Key> keys;
  for (const auto& step : parsed.steps) {
    if (const auto* key = std::get_if<headless::ScriptKey>(&step)) keys.push_back(key->key);
  }
  return keys;
}

class LineInputTest : public ::testing::Test {
 protected:
  LineInputTest() : machine_(host_, "/nonexistent"), console_(machine_) {
    console_.SetScreenMode(ScreenMode::kWorking);
    console_.SetColour(11);
  }

  // Keys the host hands over one at a time, each once the program waits for one.
  void Type(std::string_view script) {
    for (const auto& key : ScriptKeys(script)) host_.keys.push_back(key);
  }
  std::string PromptAt(int row, int column) {
    console_.SetTextCursor(row, column);
    return PromptInput(console_, "Flnm");
  }
  const platform::Screen& screen() const { return machine_.screen(); }
  std::string Row(int row) const { return ScreenRow(screen(), row); }
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(console_.cursor_row(), row);
    EXPECT_EQ(console_.cursor_column(), column);
  }
  // Runs the input expecting the program to end there; returns the exit status.
  int PromptExpectingEnd(int row, int column) {
    try {
      PromptAt(row, column);
    } catch (const platform::ProcessExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the input returned";
    return -1;
  }

  WatchingHost host_;
  platform::Machine machine_;
  Console console_;
};

// ---- The value taken from the line ----

struct ValueCase {
  const char* typed;  // a key script, Enter not included
  const char* value;  // nullptr: the entry is refused
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << "typed " << c.typed; }

class InputValueTest : public LineInputTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(InputValueTest, TakesOneValueOrRefusesTheEntry) {
  const auto& c = GetParam();
  Type(c.typed);
  Type("<Enter>");
  // A refused entry is asked for again; the second answer ends the input.
  if (c.value == nullptr) Type("ok<Enter>");
  const std::string value = PromptAt(18, 11);
  if (c.value == nullptr) {
    EXPECT_EQ(value, "ok");
    EXPECT_EQ(Row(20), Padded("Redo from start"));
    EXPECT_EQ(Row(21), Padded("Flnm? ok"));
    ExpectCursor(22, 1);
  } else {
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Row(20), Padded(""));
    ExpectCursor(19, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, InputValueTest,
                         ::testing::Values(ValueCase{"abc, d", nullptr},       // a comma: two values
                                           ValueCase{"\"abc, d\"", "abc, d"},  // quoted: comma and blank kept
                                           ValueCase{"  abc  ", "abc"},        // blanks around dropped
                                           ValueCase{"", ""},                  // Enter alone
                                           ValueCase{"   ", ""},               // blanks only
                                           ValueCase{"\"abc", "abc"},          // quote never closed
                                           ValueCase{"\"ab\"c", nullptr},      // text after the closing quote
                                           ValueCase{"\"ab\"   ", "ab"},       // blanks after it are fine
                                           ValueCase{"  \" a b \"", " a b "},  // inside quotes, as typed
                                           ValueCase{"a b", "a b"},            // blanks inside stay
                                           ValueCase{"a\"b", "a\"b"},          // a quote inside is plain text
                                           ValueCase{",", nullptr},            // an empty value, then more
                                           ValueCase{"abc,", nullptr},         // a trailing comma
                                           ValueCase{"\"a,b\",c", nullptr},    // a second value after quotes
                                           ValueCase{"\"\"", ""}),
                         ::wordloom::testing::PrintedName());  // an empty quoted value

TEST(TakeInputValueTest, BlanksInFrontIncludeTabAndLineFeed) {
  EXPECT_EQ(TakeInputValue("\t\n abc"), "abc");
  EXPECT_EQ(TakeInputValue("abc\t"), "abc\t") << "only spaces are cut from the end";
  EXPECT_EQ(TakeInputValue("\"abc\"\t\n "), "abc");
  EXPECT_EQ(TakeInputValue("\"abc\" x"), std::nullopt);
}

// ---- Layout ----

TEST_F(LineInputTest, RefusedEntryOnRow18LeavesRow19AndPromptsAgainOnRow21) {
  console_.SetTextCursor(19, 1);
  console_.WriteText("row nineteen", false);
  console_.SetTextCursor(21, 11);
  console_.WriteText("(Enter will cancel)", false);
  Type("abc, d<Enter>x<Enter>");
  EXPECT_EQ(PromptAt(18, 11), "x");
  EXPECT_EQ(Row(18), Padded("          Flnm? abc, d"));
  EXPECT_EQ(Row(19), Padded("row nineteen"));
  EXPECT_EQ(Row(20), Padded("Redo from start"));
  // The new prompt stands in column 1 and writes only the cells it needs.
  EXPECT_EQ(Row(21), Padded("Flnm? x   (Enter will cancel)"));
  EXPECT_EQ(testing::CellColour(screen(), 20, 1), 11);
  ExpectCursor(22, 1);
}

TEST_F(LineInputTest, PromptIsWrittenCharacterByCharacterWithoutMovingWhole) {
  Type("ab<Enter>");
  EXPECT_EQ(PromptAt(18, 37), "ab");
  EXPECT_EQ(Row(18), Padded(std::string(36, ' ') + "Flnm"));
  EXPECT_EQ(Row(19), Padded("? ab"));
  ExpectCursor(20, 1);
}

TEST_F(LineInputTest, LineRunsOnFromAPromptThatFilledItsRow) {
  Type("a<Enter>");
  EXPECT_EQ(PromptAt(18, 35), "a");
  EXPECT_EQ(Row(18), Padded(std::string(34, ' ') + "Flnm? "));
  EXPECT_EQ(Row(19), Padded("a"));
  ExpectCursor(20, 1);
}

TEST_F(LineInputTest, LineWrapsAtTheRowEndAndScrollsTheTextAreaAtRow24) {
  console_.SetTextCursor(10, 1);
  console_.WriteText("marker", false);
  console_.SetTextCursor(25, 1);
  console_.WriteText("row 25 stays", false);
  // 34 characters fill row 24 after the prompt; the edit position then lies on the next
  // row, which the text area scrolls up to make. Enter's line end scrolls once more.
  Type(std::string(34, 'a') + "b<Enter>");
  EXPECT_EQ(PromptAt(24, 1), std::string(34, 'a') + "b");
  EXPECT_EQ(Row(8), Padded("marker"));
  EXPECT_EQ(Row(22), "Flnm? " + std::string(34, 'a'));
  EXPECT_EQ(Row(23), Padded("b"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(25), Padded("row 25 stays"));
  ExpectCursor(24, 1);
}

TEST_F(LineInputTest, LineBegunOnRow25GoesOnInRow24WhichScrollsWithoutIt) {
  console_.SetTextCursor(10, 1);
  console_.WriteText("marker", false);
  // As written text: row 25 fills, the line end from it scrolls the text area and the
  // line goes on in row 24. The Backspaces then take the line back into row 25.
  Type(std::string(34, 'a') + "bbbbbb");
  Type("<Bksp><Bksp><Bksp><Bksp><Bksp><Bksp><Bksp><Enter>");
  EXPECT_EQ(PromptAt(25, 1), std::string(33, 'a'));
  EXPECT_EQ(Row(25), "Flnm? " + std::string(33, 'a') + " ");
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(23), Padded(""));
  EXPECT_EQ(Row(8), Padded("marker")) << "one scroll for the second row, one for Enter";
  ExpectCursor(24, 1);
}

TEST_F(LineInputTest, ShorterLineIsBlankedOutOverTheRowsItHadReached) {
  // 40 characters run from row 18 onto row 19; Esc empties the line, both rows included.
  Type(std::string(40, 'q') + "<Esc>z<Enter>");
  EXPECT_EQ(PromptAt(18, 11), "z");
  EXPECT_EQ(Row(18), Padded("          Flnm? z"));
  EXPECT_EQ(Row(19), Padded(""));
  ExpectCursor(19, 1);
}

// ---- Editing ----

struct EditCase {
  const char* keys;   // Enter not included
  const char* value;  // also what the row shows after the prompt
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << "keys " << c.keys; }

class EditingKeyTest : public LineInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingKeyTest, EditsTheLineAndShowsItAgain) {
  Type(GetParam().keys);
  Type("<Enter>");
  EXPECT_EQ(PromptAt(18, 11), GetParam().value);
  EXPECT_EQ(Row(18), Padded(std::string("          Flnm? ") + GetParam().value));
  EXPECT_EQ(host_.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeyTest,
    ::testing::Values(EditCase{"abc<Bksp>", "ab"}, EditCase{"abcd<Left><Left><Bksp>", "acd"},  // the rest moves left
                      EditCase{"abcd<Home><Del>", "bcd"}, EditCase{"abcd<Left><Del>", "abc"},
                      EditCase{"bc<Home>a", "ac"},            // overwrite to begin with
                      EditCase{"bc<Home><Ins>a", "abc"},      // insert pushes right
                      EditCase{"bc<Home><Ins><Ins>a", "ac"},  // Insert switches back
                      EditCase{"ac<Left><Ins>b<End>d", "abcd"}, EditCase{"abcd<Home><Ins>xy<Del>", "xybcd"},
                      EditCase{"abc<Home><Right>X", "aXc"}, EditCase{"abc<Esc>", ""},  // Esc empties the line
                      EditCase{"abc<Esc>x", "x"},
                      EditCase{"<Bksp><Del><Left>ab<Right><Right>c", "abc"},  // nothing at the ends
                      EditCase{"abc<Home><Bksp><End><Del>", "abc"}, EditCase{"<#130><#225>", "\x82\xe1"}),
    ::wordloom::testing::PrintedName());  // codes typed with Alt

TEST_F(LineInputTest, EveryInputStartsInOverwriteMode) {
  // Insert is switched on for the refused entry; the new input overwrites again.
  Type("x,y<Ins><Enter>ab<Home>z<Enter>");
  EXPECT_EQ(PromptAt(18, 11), "zb");
}

struct KeyCase {
  const char* key;
  int bells;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << "key " << c.key; }

class KeyWithoutEditingMeaningTest : public LineInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWithoutEditingMeaningTest, ChangesNothing) {
  Type(std::string("ab<Left>") + GetParam().key + "c<Enter>");
  EXPECT_EQ(PromptAt(18, 11), "ac");
  EXPECT_EQ(host_.bells, GetParam().bells);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWithoutEditingMeaningTest,
                         ::testing::Values(KeyCase{"<Up>", 1}, KeyCase{"<Down>", 1}, KeyCase{"<PgUp>", 1},
                                           KeyCase{"<PgDn>", 1}, KeyCase{"<A-x>", 1}, KeyCase{"<A-1>", 1},
                                           KeyCase{"<S-F1>", 1}, KeyCase{"<C-F5>", 1}, KeyCase{"<A-F10>", 1},
                                           KeyCase{"<S-F12>", 1}, KeyCase{"<C-a>", 1}, KeyCase{"<Tab>", 1},
                                           // The function keys alone are passed over in silence.
                                           KeyCase{"<F1>", 0}, KeyCase{"<F10>", 0}, KeyCase{"<F11>", 0},
                                           KeyCase{"<F12>", 0}),
                         ::wordloom::testing::PrintedName());

TEST_F(LineInputTest, LineOf255CharactersTakesNoFurtherCharacter) {
  const std::string full(255, 'a');
  // The 256th character rings; overwriting inside the full line is allowed; inserting
  // into it rings again.
  Type(full + "b<Home>c<Ins>d<Enter>");
  const std::string value = PromptAt(1, 1);
  EXPECT_EQ(value, "c" + std::string(254, 'a'));
  EXPECT_EQ(host_.bells, 2);
  // "Flnm? " and 255 characters: 261 cells, rows 1 to 6 full and 21 on row 7.
  EXPECT_EQ(Row(1), "Flnm? c" + std::string(33, 'a'));
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(Row(row), std::string(40, 'a')) << row;
  EXPECT_EQ(Row(7), Padded(std::string(21, 'a')));
  // Enter's line end goes from the row of the edit position, here row 1.
  ExpectCursor(2, 1);
}

// ---- The input cursor ----

TEST_F(LineInputTest, InputCursorMarksTheEditPositionAndLeavesNoTrace) {
  Type("ab<Left><Enter>");
  EXPECT_EQ(PromptAt(18, 11), "ab");
  ASSERT_EQ(host_.waits.size(), 4u);
  // The bottom pixel row of the cell at the edit position, in the text colour.
  const auto underlined = [](const platform::Screen& s, int column) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x)
      if (s.Pixel(x, 18 * 8 - 1) != 11) return false;
    return true;
  };
  EXPECT_EQ(ScreenRow(host_.waits[0], 18), Padded("          Flnm? _"));
  EXPECT_TRUE(underlined(host_.waits[0], 17));
  EXPECT_EQ(ScreenRow(host_.waits[2], 18), Padded("          Flnm? ab_"));
  EXPECT_FALSE(underlined(host_.waits[2], 18));
  // On a character: the character still reads, the mark runs under it.
  EXPECT_EQ(ScreenRow(host_.waits[3], 18), Padded("          Flnm? ab"));
  EXPECT_TRUE(underlined(host_.waits[3], 18));

  // Afterwards the picture is exactly that of the prompt and the text written plainly.
  testing::FakeHost other_host;
  platform::Machine reference(other_host, "/nonexistent");
  Console plain(reference);
  plain.SetScreenMode(ScreenMode::kWorking);
  plain.SetColour(11);
  plain.SetTextCursor(18, 11);
  plain.WriteText("Flnm? ab", false);
  EXPECT_EQ(screen().pixels(), reference.screen().pixels());
}

// ---- Ctrl-C and Ctrl-Break ----

TEST_F(LineInputTest, CtrlCEndsTheProgramAfterOneKey) {
  // Keys typed ahead of the Ctrl-C, and after it, wait in the buffer together.
  for (auto key : ScriptKeys("ab<C-c>z")) machine_.keyboard().Push(key);
  Type("kq");
  EXPECT_EQ(PromptExpectingEnd(18, 11), 130) << "as a shell reports a break";
  EXPECT_EQ(Row(18), Padded("          Flnm? ab*Break*"));
  EXPECT_EQ(Row(19), Padded("Hit any key to return to system"));
  EXPECT_EQ(Row(20), Padded("")) << "the z typed ahead was thrown away";
  ExpectCursor(20, 1);
  EXPECT_EQ(host_.keys.size(), 1u) << "exactly one key is awaited";
  EXPECT_TRUE(machine_.keyboard().empty());
}

TEST_F(LineInputTest, CtrlBreakWritesBreakRightAfterTheTypedText) {
  Type("abc<Left><Left><CtrlBreak>k");
  EXPECT_EQ(PromptExpectingEnd(18, 11), 130);
  EXPECT_EQ(Row(18), Padded("          Flnm? abc*Break*"));
  EXPECT_EQ(Row(19), Padded("Hit any key to return to system"));
  EXPECT_EQ(testing::CellColour(screen(), 19, 1), 11);
  ExpectCursor(20, 1);
  EXPECT_TRUE(host_.keys.empty());
}

}  // namespace
}  // namespace wordloom::console
