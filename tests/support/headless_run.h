// Runs the whole program in this process on the headless presenter, for end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace wordloom::testing {

struct HeadlessRun {
  int status = -1;
  std::vector<std::string> dumps;  // one text dump per <dump>, then the final one
  platform::Screen final_screen;
  int bells = 0;

  const std::string& final_dump() const { return dumps.back(); }
};

// Runs the program on `script` with `directory` as the current directory. A malformed
// script fails the calling test.
HeadlessRun RunScript(std::string_view script, const std::filesystem::path& directory);

// A fresh empty directory under the system's temporary directory, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to a file of this directory.
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The lines of a text dump: the state line, 25 text rows, an empty line, 25 colour rows.
std::vector<std::string> DumpLines(const std::string& dump);
// Text rows 1..25 and colour rows 1..25 of a dump.
std::vector<std::string> TextRows(const std::string& dump);
std::vector<std::string> ColourRows(const std::string& dump);
std::string StateLine(const std::string& dump);

}  // namespace wordloom::testing
