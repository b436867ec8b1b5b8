/*
 * Builds paths from the folder of the running executable, which ProgramFolder reads afresh on each
 * call. WindowModuleCandidates only lists paths, while Manual and LanguageTable test theirs on
 * disk, the installed place before the build tree's. File system errors are not reported: a test
 * that fails counts as nothing there.
 */
#include "program_files/program_files.h"

#include "presenters/window/window_module.h"
#include "solver/language.h"

namespace wordloom::program_files {

namespace {

constexpr const char* kManualFile = "wordloom.doc";

// share/wordloom/ of the installed layout, from the program's folder.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& folder) {
  return (folder / WORDLOOM_DATA_FROM_PROGRAM).lexically_normal();
}

}  // namespace

// A link that cannot be read gives an empty path, which Manual checks for before it builds its
// candidates.
std::filesystem::path ProgramFolder() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

std::vector<std::filesystem::path> WindowModuleCandidates() {
  const auto folder = ProgramFolder();
  return {folder / kWindowModuleFile,
          (folder / WORDLOOM_MODULE_FROM_PROGRAM / kWindowModuleFile).lexically_normal()};
}

std::optional<std::filesystem::path> Manual() {
  const auto folder = ProgramFolder();
  if (folder.empty()) return std::nullopt;
  std::error_code ignored;
  for (const auto& candidate :
       {InstalledDataFolder(folder) / kManualFile, folder / ".." / ".." / "docs" / kManualFile}) {
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

std::filesystem::path LanguageTable() {
  const auto folder = ProgramFolder();
  const auto installed_folder = InstalledDataFolder(folder);
  const auto installed = installed_folder / solver::kEnglishTableFile;
  const auto built = (folder / ".." / "language" / solver::kEnglishTableFile).lexically_normal();
  std::error_code ignored;
  if (std::filesystem::exists(installed, ignored)) return installed;
  if (std::filesystem::exists(built, ignored)) return built;
  // With neither table there the caller still gets a path, one it can name when opening it fails.
  return std::filesystem::is_directory(installed_folder, ignored) ? installed : built;
}

}  // namespace wordloom::program_files
