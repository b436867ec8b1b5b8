#include "app/program_flow.h"

#include <algorithm>
#include <string>

#include "hostfs/errors.h"
#include "modes/edit_mode.h"
#include "modes/instructions.h"
#include "modes/solve_mode.h"
#include "platform/dos_errors.h"
#include "platform/pc_keys.h"

namespace wordloom::app {

namespace {
namespace dos_error = platform::dos_error;

const std::string kF7Key{'\0', static_cast<char>(platform::scan::kF7)};

// The report of a file error on row 15: its name and number, inside the menu's frame.
// Each covers at least the cells of the not-found report, and so the dialog's extension
// notice below it.
std::string FileErrorReport(int number) {
  std::string report = hostfs::ErrorName(number);
  report.resize(std::max<std::size_t>(report.size(), 17), ' ');
  return report;
}

// The probe renames the documentation file onto its own name: the file services refuse
// that with 58 when the file is there and with 53 when it is not, and change nothing.
void ProbeDocumentation(board::Program& program) {
  auto& console = program.console;
  console.SetErrorHandler([&program] {
    program.documentation_flag = program.console.ErrorNumber() == dos_error::kFileNotFound ? 0 : 1;
    program.console.ContinueAfterError();
  });
  console.RenameFile(kDocumentationFile, kDocumentationFile);
}
}  // namespace

void HandleProgramError(board::Program& program) {
  auto& console = program.console;
  const int number = console.ErrorNumber();
  program.last_error_number = number;
  // A file that is missing, and every failure of the menu's file operations, is only
  // reported: the user may retry, and the board is kept.
  if (number == dos_error::kFileNotFound || program.file_operation_running) {
    console.SetColour(14);
    console.SetTextCursor(15, 11);
    console.WriteText(FileErrorReport(number), true);
    console.SetTextCursor(16, 11);
    console.WriteText("Hit any key to retry", true);
    console.WaitKey();
    program.missing_file_marker = "ERR" + std::to_string(number);
    console.ContinueAfterError();
    return;
  }
  console.ClearScreen();
  console.SetTextCursor(11, 15);
  console.WriteText("ERROR = ", false);
  console.WriteNumber(number, true);
  console.EndProgram();
}

void StartUp(board::Program& program) {
  auto& console = program.console;
  auto& board = program.board;
  program.screen = view::ProgramScreen::kTitle;
  board.answer_colour = 15;
  board.cipher_colour = 11;
  ProbeDocumentation(program);
  console.SetErrorHandler([&program] { HandleProgramError(program); });
  console.SetScreenMode(console::ScreenMode::kWorking);
  board.FillPool();
  for (int i = 1; i <= kBoardCells; ++i) {
    const std::string title_character(1, kTitleText[static_cast<std::size_t>(i - 1)]);
    board.Cipher(i) = title_character;
    board.Answer(i) = title_character;
  }
  board::DrawCipherRows(console, board);
  board::DrawAnswerRows(console, board);
  board.ResetCursor();
  board::DrawCursorBox(console, board, board::kCursorColour);
  board::DrawBoardFrame(console, board.cipher_colour);
}

void TitleWait(board::Program& program) {
  std::string title_key;
  do {
    title_key = program.console.PollKey();
    if (title_key == kF7Key) modes::RunInstructionsScreen(program);
  } while (title_key.empty());
}

void EmptyBoard(board::Program& program) {
  for (int i = 1; i <= kBoardCells; ++i) {
    program.board.Cipher(i) = " ";
    program.board.Answer(i) = " ";
  }
  program.console.SetColour(15);
  program.console.ClearScreen();
}

void MainLoop(board::Program& program) {
  for (;;) {
    const std::string main_loop_key = program.console.PollKey();
    modes::RunEditMode(program);
    modes::RunSolveMode(program);
    if (main_loop_key == "q") program.console.EndProgram();
  }
}

void RunProgram(board::Program& program, const files::PuzzlePairs* start_board) {
  StartUp(program);
  TitleWait(program);
  EmptyBoard(program);
  if (start_board) files::ApplyPuzzle(*start_board, program.board);
  if (program.watcher) program.watcher->BoardInUse(program.board);
  MainLoop(program);
}

}  // namespace wordloom::app
