// Runs the program on a presenter and hands the picture back when it ends.
#pragma once

#include <filesystem>

#include "platform/machine.h"

namespace wordloom::app {

// Runs the whole program with `host` in `current_directory`; returns its exit status.
int RunOnHost(platform::Host& host, const std::filesystem::path& current_directory);

}  // namespace wordloom::app
