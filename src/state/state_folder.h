// The program's own folder for what it keeps between runs (the board history, the plain
// texts of generated puzzles): $XDG_STATE_HOME/wordloom, or ~/.local/state/wordloom.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::state {

// Where the state folder is, from the environment; nothing when neither XDG_STATE_HOME
// nor HOME is set to an absolute path.
std::optional<std::filesystem::path> StateFolder();

// The subfolder `name` of the state folder ("history", "keys"), created with its parents
// as needed, each made with mode 0700. Nothing, with `error` set, when it cannot be had.
std::optional<std::filesystem::path> StateSubfolder(std::string_view name, std::string& error);

}  // namespace wordloom::state
