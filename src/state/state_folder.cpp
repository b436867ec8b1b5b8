#include "state/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace wordloom::state {
namespace {

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// Creates `folder` and any missing parents with mode 0700; an existing folder is kept as
// it is (a user may have chosen other modes).
bool MakePrivateFolders(const std::filesystem::path& folder, std::string& error) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    // Some file systems refuse mkdir("/") with another error than EEXIST (the web
    // build's gives EINVAL): a folder that is there is all that is asked for.
    const int mkdir_error = errno;
    struct stat existing {};
    if (::stat(partial.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) continue;
    error = "cannot create " + partial.string() + ": " + std::strerror(mkdir_error);
    return false;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = folder.string() + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> StateFolder() {
  if (auto xdg = AbsoluteFromEnvironment("XDG_STATE_HOME")) return *xdg / "wordloom";
  if (auto home = AbsoluteFromEnvironment("HOME")) return *home / ".local" / "state" / "wordloom";
  return std::nullopt;
}

std::optional<std::filesystem::path> StateSubfolder(std::string_view name, std::string& error) {
  const auto base = StateFolder();
  if (!base) {
    error = "neither XDG_STATE_HOME nor HOME names a folder";
    return std::nullopt;
  }
  const auto folder = *base / std::string(name);
  if (!MakePrivateFolders(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace wordloom::state
