/*
 * Shows the page of key help and, when the documentation flag is 1, offers the document as well.
 * RunInstructionsScreen draws the page and waits for one key: F7 opens the document through
 * ShowDocumentation, and other keys end the screen. `program.screen` is set before each picture is
 * drawn, so it names what is showing.
 */
#include "modes/instructions.h"

#include <string>
#include <string_view>

#include "console/command_shell.h"
#include "platform/pc_keys.h"

namespace wordloom::modes {

namespace {
constexpr int kHeadingColour = 13;
constexpr int kTextColour = 11;
constexpr int kFrameColour = 3;

struct InstructionLine {
  int row;
  std::string_view text;
};

constexpr InstructionLine kInstructionLines[] = {
    {5, "  * Press ENTER to toggle between the"}, {6, "    EDIT and ENTER modes."},
    {8, "  * Press DELETE to erase all entries"}, {9, "    for that mode."},
    {11, "  * Press F1 for utilities menu."},     {13, "  * Press ESC to quit - Return to DOS."},
    {15, "  * Use backspace and cursor keys"},    {16, "    to select position."},
    {22, "  * Press any other key to begin -"},
};

// The braces keep the leading NUL as the first of two characters; built from a plain literal, the
// string would end there and be empty.
const std::string kF7Key{'\0', static_cast<char>(platform::scan::kF7)};

void DrawInstructions(console::Console& console) {
  console.ClearScreen();
  console.SetScreenMode(console::ScreenMode::kWorking);
  console.SetColour(kHeadingColour);
  console.SetTextCursor(2, 1);
  console.WriteText("         WORDLOOM  INSTRUCTIONS", false);
  console.SetColour(kTextColour);
  for (const auto& line : kInstructionLines) {
    console.SetTextCursor(line.row, 1);
    console.WriteText(line.text, false);
  }
  console.DrawRectangle(0, 22, 319, 195, kFrameColour);
}

void ShowDocumentation(console::Console& console) {
  console.SetScreenMode(console::ScreenMode::kDocument);
  console.ClearScreen();
  console::RunCommand(console, "type wordloom.doc");
  // Printed over whatever the document left on that row.
  console.SetTextCursor(23, 26);
  console.WriteText("Press any key to continue . . .", false);
  console.WaitKey();
  // Back to the mode DrawInstructions set, so that the caller does not go on drawing in document
  // mode.
  console.SetScreenMode(console::ScreenMode::kWorking);
}
}  // namespace

void RunInstructionsScreen(board::Program& program) {
  auto& console = program.console;
  program.screen = view::ProgramScreen::kInstructions;
  DrawInstructions(console);
  // Without the flag F7 is not offered, and it leaves the screen like other keys.
  if (program.documentation_flag != 1) {
    console.WaitKey();
    return;
  }
  console.SetTextCursor(20, 2);
  console.WriteText(" * F7 = Display Documentation", false);
  std::string key;
  do {
    key = console.PollKey();
  } while (key.empty());
  if (key == kF7Key) {
    program.screen = view::ProgramScreen::kDocument;
    ShowDocumentation(console);
  }
}

}  // namespace wordloom::modes
