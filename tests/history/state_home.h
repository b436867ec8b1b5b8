// A scratch state folder for one test: XDG_STATE_HOME points at it while the test runs.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace wordloom::testing {

class ScratchStateHome {
 public:
  ScratchStateHome() {
    if (const char* old = ::getenv("XDG_STATE_HOME")) old_ = old;
    ::setenv("XDG_STATE_HOME", scratch_.path().c_str(), 1);
  }
  ~ScratchStateHome() {
    if (old_) {
      ::setenv("XDG_STATE_HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  ScratchStateHome(const ScratchStateHome&) = delete;
  ScratchStateHome& operator=(const ScratchStateHome&) = delete;

  const std::filesystem::path& home() const { return scratch_.path(); }
  std::filesystem::path history() const { return scratch_.path() / "wordloom" / "history"; }

  // The names in the history folder, sorted; none when it does not exist.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(history(), ignored))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  ScratchDirectory scratch_;
  std::optional<std::string> old_;
};

}  // namespace wordloom::testing
