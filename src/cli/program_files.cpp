/*
 * Derives the window module's two candidate paths from the folder of the running executable, the
 * one beside the program first.
 */
#include "cli/program_files.h"

#include "presenters/window/window_module.h"

namespace wordloom::cli {

std::filesystem::path ProgramFolder() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

std::vector<std::filesystem::path> WindowModuleCandidates() {
  const auto folder = ProgramFolder();
  // Normalising works on the text alone, so the folder need not exist.
  return {folder / kWindowModuleFile,
          (folder / WORDLOOM_MODULE_FROM_PROGRAM / kWindowModuleFile).lexically_normal()};
}

}  // namespace wordloom::cli
