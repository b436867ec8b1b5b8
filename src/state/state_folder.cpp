/*
 * Finds the state folder from the environment, makes its subfolders and opens them. StateSubfolder
 * takes the base from StateFolder and has the missing levels made below a root that must exist;
 * OpenPrivateSubfolder builds on it, then checks owner and mode on the open descriptor, so that
 * the checks and the caller's use concern the same folder. Making and opening report failure as an
 * empty result with `error` set.
 */
#include "state/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace wordloom::state {
namespace {

// An unset, empty or relative value counts as absent.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// stat follows links, so a link to a folder counts as one.
bool IsFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates `folder` and any missing parents below `root` with mode 0700; `root` itself must
// be there. An existing folder is kept as it is (a user may have chosen other modes).
bool MakePrivateFolders(const std::filesystem::path& root, const std::filesystem::path& folder, std::string& error) {
  if (!IsFolder(root)) {
    error = root.string() + ": no such folder (it is not made for the program)";
    return false;
  }
  std::filesystem::path partial = root;
  // Each level needs its parent first: from root /home/a to /home/a/.local/state the steps are
  // .local, then state.
  for (const auto& part : folder.lexically_relative(root)) {
    // The relative path is "." when `folder` is `root` itself.
    if (part == ".") continue;
    partial /= part;
    if (const int number = hostfs::MakeFolder(partial, 0700)) {
      error = "cannot make " + hostfs::PathErrorLine(partial, number);
      return false;
    }
  }
  if (!IsFolder(folder)) {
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
  // XDG_STATE_HOME may be made as needed; HOME never is: a home that is not there is no
  // place to keep anything.
  std::filesystem::path root = "/";
  // A base was found, so without XDG_STATE_HOME it came from HOME, and the dereference holds.
  if (!AbsoluteFromEnvironment("XDG_STATE_HOME")) root = *AbsoluteFromEnvironment("HOME");
  if (!MakePrivateFolders(root, folder, error)) return std::nullopt;
  return folder;
}

std::optional<hostfs::Descriptor> OpenPrivateSubfolder(std::string_view name, std::filesystem::path& path,
                                                       std::string& error) {
  const auto folder = StateSubfolder(name, error);
  if (!folder) return std::nullopt;
  hostfs::Descriptor fd;
  if (const int number = hostfs::OpenFolder(*folder, hostfs::Links::kRefuse, fd)) {
    error = hostfs::PathErrorLine(
        *folder, number,
        number == hostfs::dos_error::kPathNotFound ? "is no folder of its own (a symbolic link?)" : "");
    return std::nullopt;
  }
  struct stat info {};
  // The owner is checked before the mode is touched.
  if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid()) {
    error = folder->string() + ": not this user's folder";
    return std::nullopt;
  }
  // The mask takes in the set-id and sticky bits, so 02700 is also reset to 0700.
  if ((info.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0) {
    error = "cannot make " + hostfs::PathErrorLine(*folder, hostfs::dos_error::FromErrno(errno));
    return std::nullopt;
  }
  // Set only on success; a failure leaves the caller's `path` unchanged.
  path = *folder;
  return fd;
}

}  // namespace wordloom::state
