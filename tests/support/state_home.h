// Points XDG_STATE_HOME at a scratch folder for one test, so that nothing the program
// keeps between runs lands in a real home.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/headless_run.h"

namespace wordloom::testing {

class ScratchStateHome {
 public:
  ScratchStateHome() {
    if (const char* old = std::getenv("XDG_STATE_HOME")) old_ = old;
    ::setenv("XDG_STATE_HOME", path().c_str(), 1);
  }
  ~ScratchStateHome() {
    if (old_) ::setenv("XDG_STATE_HOME", old_->c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
  }
  ScratchStateHome(const ScratchStateHome&) = delete;
  ScratchStateHome& operator=(const ScratchStateHome&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }
  // The program's state folder inside it.
  std::filesystem::path state_folder() const { return path() / "wordloom"; }

 private:
  ScratchDirectory folder_;
  std::optional<std::string> old_;
};

}  // namespace wordloom::testing
