/*
 * Runs the loop that turns key presses into cipher text on the board. RunEditMode paints the
 * screen once, then polls: a key is tested against the commands first, and what no command claims
 * is stored in the cell under the cursor. The board in `program` holds both the text and the
 * cursor, so a change is made there before the rows are drawn from it. Enter returns to the caller
 * with the board as typed.
 */
#include "modes/edit_mode.h"

#include "files/utilities_menu.h"
#include "modes/mode_keys.h"
#include "platform/pc_keys.h"

namespace wordloom::modes {

namespace {

using platform::chr::kEnter;
using platform::chr::kEsc;
using platform::chr::kTab;
namespace scan = platform::scan;

void DrawEditScreen(board::Program& program) {
  auto& console = program.console;
  const int cipher_colour = program.board.cipher_colour;
  console.SetColour(cipher_colour);
  console.SetTextCursor(2, 1);
  console.WriteText("         EDIT/ENTER  CRYPTOGRAM", true);
  console.SetTextCursor(23, 1);
  console.WriteText("          Press ", false);
  console.SetColour(14);
  console.WriteText("ENTER", false);
  console.SetColour(cipher_colour);
  console.WriteText(" to solve ", true);
  console.SetTextCursor(6, 33);
  console.WriteText("F1=Menu", true);
  console.SetColour(12);
  console.SetTextCursor(4, 33);
  console.WriteText("ESC=Quit", true);
  board::DrawBoardFrame(console, cipher_colour);
}

}  // namespace

void RunEditMode(board::Program& program) {
  auto& console = program.console;
  auto& board = program.board;
  program.screen = view::ProgramScreen::kEdit;

  console.SetColour(board.cipher_colour, 0);
  board.ResetCursor();
  board::DrawCipherRows(console, board);
  board::DrawAnswerRows(console, board);
  DrawEditScreen(program);

  for (;;) {
    board::DrawCursorBox(console, board, board::kCursorColour);
    const std::string key = console.PollKey();
    if (key.empty()) continue;
    // Erased before the key acts, because the key may move the cursor and the old box would then
    // stay behind.
    board::DrawCursorBox(console, board, 0);

    if (key == Extended(scan::kDelete)) {
      // Must see the board before the loop below empties it.
      board::ReportLoss(program, board, "delete");
      for (int i = 1; i <= kBoardCells; ++i) board.Cipher(i).clear();
      board.ResetCursor();
      board::DrawCipherRows(console, board);
    } else if (MoveBoardCursor(board, key)) {
      // moved; the box is drawn at the new cell on the next pass
    } else if (key == Character(kTab)) {
      console.Bell();
    } else if (key == Character(kEnter)) {
      return;
    } else if (key == Extended(scan::kF1)) {
      program.screen = view::ProgramScreen::kMenu;
      files::RunUtilitiesMenu(program);
      program.screen = view::ProgramScreen::kEdit;
      DrawEditScreen(program);
      board::DrawLettersPanel(console, board);
      board::DrawCipherRows(console, board);
      board::DrawAnswerRows(console, board);
    } else if (key == Character(kEsc)) {
      console.EndProgram();
    } else if (IsExtended(key)) {
      // An unclaimed extended key, such as F2, is two characters starting with NUL; stored by the
      // branch below, it would put both in one cell.
      console.Bell();
    } else {
      board.Cipher(board.cursor.index) = key;
      board.CursorRight();
      board::DrawCipherRows(console, board);
    }
  }
}

}  // namespace wordloom::modes
