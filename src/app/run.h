// Runs the program on a presenter and hands the picture back when it ends.
#pragma once

#include <filesystem>
#include <optional>

#include "files/puzzle_file.h"
#include "view/presenter.h"

namespace wordloom::app {

struct RunOptions {
  // When set, the board holds these cells once the title is left, with the pool rebuilt
  // as a load rebuilds it (a puzzle named on the command line, a resumed board).
  std::optional<files::PuzzlePairs> start_board;
  // Told when a board is about to be lost and when the program ends (the board history).
  board::BoardWatcher* watcher = nullptr;
};

// Runs the whole program with `presenter` in `current_directory`; returns its exit status.
int RunOnHost(view::Presenter& presenter, const std::filesystem::path& current_directory,
              const RunOptions& options = {});

}  // namespace wordloom::app
