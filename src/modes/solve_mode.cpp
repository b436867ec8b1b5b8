/*
 * Runs the loop in which the user guesses letters for the coded text. RunSolveMode paints the
 * frame and its texts, then polls: the cursor keys, Delete, Tab, Enter and Esc are dealt with in
 * the loop, and the rest go to HandleGuess, which refuses a key or passes it to ApplyGuess. Answer
 * cells and letter pool change together on the board, and both are redrawn after a change.
 */
#include "modes/solve_mode.h"

#include <utility>

#include "modes/mode_keys.h"
#include "modes/solve_rules.h"
#include "platform/pc_keys.h"

namespace wordloom::modes {

namespace {

using platform::chr::kEnter;
using platform::chr::kEsc;
using platform::chr::kTab;
namespace scan = platform::scan;

void EraseAllGuesses(board::Program& program) {
  auto& board = program.board;
  board::ReportLoss(program, board, "delete");
  for (int i = 1; i <= kBoardCells; ++i) board.Answer(i).clear();
  board.ResetCursor();
  board::DrawAnswerRows(program.console, board);
  // Refilled before the panel is drawn, since with no guesses left no letter is in use.
  board.FillPool();
  board::DrawLettersPanel(program.console, board);
}

void HandleGuess(board::Program& program, const std::string& key) {
  auto& console = program.console;
  auto& board = program.board;
  const int index = board.cursor.index;
  if (IsEmptyOrOneSpace(std::as_const(board).Cipher(index))) return;
  if (IsExtended(key)) return console.Bell();

  // The search covers the cursor's own cell too, so typing e on a cell that already holds e is
  // refused. A space passes, and so blanks a guess.
  if (FindDuplicate(board, key) != 0) {
    program.refused_guess = key;
    console.SetColour(12);
    console.SetTextCursor(22, 2);
    console.WriteGlyphs("DUP " + board::Capitals(key), false);
    console.SetColour(board.answer_colour);
    return;
  }
  ApplyGuess(board, key);
  board::DrawAnswerRows(console, board);
  board::DrawLettersPanel(console, board);
}

}  // namespace

void RunSolveMode(board::Program& program) {
  auto& console = program.console;
  auto& board = program.board;
  program.screen = view::ProgramScreen::kSolve;

  console.SetColour(board.answer_colour, 0);
  board::DrawBoardFrame(console, board.answer_colour);
  console.SetColour(board.answer_colour);
  console.SetTextCursor(2, 1);
  console.WriteText("            SOLVE CRYPTOGRAM   ", false);
  console.SetTextCursor(23, 1);
  console.WriteText("          Press ", false);
  console.SetColour(14);
  console.WriteText("ENTER", false);
  console.SetColour(board.answer_colour);
  console.WriteText(" to edit ", false);
  board.ResetCursor();
  // Seven spaces wipe out the "F1=Menu" that edit mode writes here, as F1 opens no menu in this
  // mode.
  console.SetTextCursor(6, 33);
  console.WriteText("       ", false);
  board::DrawLettersPanel(console, board);
  board::DrawAnswerRows(console, board);

  for (;;) {
    board::DrawCursorBox(console, board, board::kCursorColour);
    std::string key = console.PollKey();
    if (key.empty()) continue;
    board::DrawCursorBox(console, board, 0);
    // Wipes a "DUP E" left by the key before; refused_guess is cleared with it, so the two agree.
    console.SetTextCursor(22, 2);
    console.WriteText("      ", false);
    program.refused_guess.clear();
    // Caps Lock must not make a guess a capital, which would never leave the panel.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') key[0] = static_cast<char>(key[0] - 'A' + 'a');

    if (key == Extended(scan::kDelete)) {
      EraseAllGuesses(program);
    } else if (MoveBoardCursor(board, key)) {
      // moved; the box is drawn at the new cell on the next pass
    } else if (key == Character(kTab)) {
      console.Bell();
    } else if (key == Character(kEnter)) {
      return;
    } else if (key == Character(kEsc)) {
      console.EndProgram();
    } else {
      HandleGuess(program, key);
    }
  }
}

}  // namespace wordloom::modes
