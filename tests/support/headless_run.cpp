/*
 * Plays a key script through the application inside the test process and hands back what the host
 * recorded, with the scratch directories and dump slicing that tests need around such a run.
 * RunScript parses the script, runs the program on a HeadlessHost and copies the host's results
 * once the program has returned. TextRows, ColourRows and StateLine each cut their part out of the
 * lines that DumpLines splits.
 */
#include "support/headless_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "app/run.h"
#include "presenters/headless/headless_host.h"
#include "presenters/headless/key_script.h"

namespace wordloom::testing {

HeadlessRun RunScript(std::string_view script, const std::filesystem::path& directory) {
  HeadlessRun run;
  const auto parsed = headless::ParseKeyScript(script);
  // Not fatal: the test is marked failed, but the run still goes on with the steps the parser
  // returned.
  EXPECT_EQ(parsed.error, "") << "script: " << script;
  headless::HeadlessHost host(parsed.steps, "");
  run.status = app::RunOnHost(host, directory);
  run.dumps = host.text_dumps();
  run.final_screen = host.final_screen();
  run.bells = host.bells();
  return run;
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and path_
  // is taken from it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "wordloom-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Restore write permission so that read-only fixtures can be removed too.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::vector<std::string> DumpLines(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TextRows(const std::string& dump) {
  const auto lines = DumpLines(dump);
  return {lines.begin() + 1, lines.begin() + 26};
}

std::vector<std::string> ColourRows(const std::string& dump) {
  const auto lines = DumpLines(dump);
  return {lines.begin() + 27, lines.begin() + 52};
}

std::string StateLine(const std::string& dump) { return DumpLines(dump).front(); }

}  // namespace wordloom::testing
