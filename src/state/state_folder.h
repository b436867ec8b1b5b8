// The program's own folder for what it keeps between runs (the board history, the plain
// texts of generated puzzles): $XDG_STATE_HOME/wordloom, or ~/.local/state/wordloom.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hostfs/host_files.h"

namespace wordloom::state {

// Where the state folder is, from the environment; nothing when neither XDG_STATE_HOME
// nor HOME is set to an absolute path.
std::optional<std::filesystem::path> StateFolder();

// The subfolder `name` of the state folder ("history", "keys"), created with its parents
// as needed, each made with mode 0700. A missing HOME folder is never created: below HOME
// only .local/state/wordloom is made. Nothing, with `error` set, when it cannot be had.
std::optional<std::filesystem::path> StateSubfolder(std::string_view name, std::string& error);

// The subfolder `name` as StateSubfolder has it, opened without following a link at it,
// owned by this user and mode 0700 (made so when it is looser): a folder for what no one
// else may read. `path` is where it is.
std::optional<hostfs::Descriptor> OpenPrivateSubfolder(std::string_view name, std::filesystem::path& path,
                                                       std::string& error);

}  // namespace wordloom::state
