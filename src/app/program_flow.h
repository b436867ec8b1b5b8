// The program's outermost control: start-up, the title screen, the main loop, and the
// program-wide error handler.
#pragma once

#include <string_view>

#include "board/program.h"
#include "files/puzzle_file.h"

namespace wordloom::app {

inline constexpr std::string_view kDocumentationFile = "wordloom.doc";

// The 120 characters of the title, six board rows of 20.
inline constexpr std::string_view kTitleText =
    "    c r y p t o     "
    "    c r y p t o     "
    "                    "
    "       press        "
    "   enter to begin   "
    " f7 for instructions";

// Runs the whole program; it ends only through the console's end of program. With
// `start_board`, the emptied board then takes those cells as a load would.
[[noreturn]] void RunProgram(board::Program& program, const files::PuzzlePairs* start_board = nullptr);

// The steps of the run, each usable on its own.
void StartUp(board::Program& program);  // start-up up to the title wait
void TitleWait(board::Program& program);
void EmptyBoard(board::Program& program);
[[noreturn]] void MainLoop(board::Program& program);

// The program-wide error handler: error 53, and any error of a file operation of the
// utilities menu, is reported and the program goes on; any other error shows its number
// on a cleared screen and ends the program.
void HandleProgramError(board::Program& program);

}  // namespace wordloom::app
