// Fuzzes the headless key scripts: any bytes are parsed as a script, and a good script is
// then typed into the whole program, run in a scratch directory of its own.
//
// Checked: a script of plain printable ASCII without '<' types exactly its characters;
// a good script never types more keys than it has bytes; the run ends only by the program
// ending or by the script being used up (a step limit keeps it short); afterwards the
// board cursor is consistent and no file but puzzle files is left in the directory.
//
// Keys that would type a backslash or a slash are left out of the run: the menu honours a
// directory part in a typed name, and the fuzzer must not save or delete puzzle files
// outside its scratch directory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "app/program_flow.h"
#include "board/program.h"
#include "console/console.h"
#include "platform/machine.h"
#include "presenters/headless/headless_host.h"
#include "presenters/headless/key_script.h"

namespace {

namespace fs = std::filesystem;
namespace headless = wordloom::headless;
namespace platform = wordloom::platform;

constexpr std::size_t kStepLimit = 300;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key_script_fuzz: %s\n", what);
  std::abort();
}

// A fresh directory for each input, removed after its run: libFuzzer may end the process
// without running exit handlers, and nothing of one run may reach the next.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "wordloom-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool TypesPathSeparator(const headless::ScriptStep& step) {
  const auto* key = std::get_if<headless::ScriptKey>(&step);
  return key && !key->key.extended() && (key->key.character == '\\' || key->key.character == '/');
}

void CheckParse(std::string_view script, const headless::ParsedScript& parsed) {
  if (!parsed.error.empty()) return;
  std::size_t keys = 0;
  for (const auto& step : parsed.steps) keys += std::holds_alternative<headless::ScriptKey>(step);
  if (keys > script.size()) Fail("more keys than bytes");

  bool plain = true;
  for (char c : script) plain = plain && c >= 32 && c < 127 && c != '<';
  if (!plain) return;
  if (parsed.steps.size() != script.size()) Fail("a plain script does not type each character once");
  for (std::size_t i = 0; i < script.size(); ++i) {
    const auto* key = std::get_if<headless::ScriptKey>(&parsed.steps[i]);
    if (!key || key->ahead || key->key != platform::CharacterKey(static_cast<std::uint8_t>(script[i])))
      Fail("a plain character types something else");
  }
}

void CheckDirectoryHoldsOnlyPuzzleFiles(const fs::path& directory) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    const std::string name = entry.path().filename().string();
    const bool puzzle_file = name.size() > 4 && name.ends_with(".CRP") && name.front() != '.';
    if (!puzzle_file || !entry.is_regular_file()) {
      std::fprintf(stderr, "key_script_fuzz: left behind: %s\n", name.c_str());
      Fail("something other than a puzzle file was left in the directory");
    }
  }
}

void Run(std::vector<headless::ScriptStep> steps) {
  std::erase_if(steps, TypesPathSeparator);
  if (steps.size() > kStepLimit) steps.resize(kStepLimit);
  headless::HeadlessHost host(std::move(steps), "");
  const ScratchDirectory directory;
  platform::Machine machine(host, directory.path());
  wordloom::console::Console console(machine);
  wordloom::board::Program program(console);
  try {
    wordloom::app::RunProgram(program);
  } catch (const platform::ProcessExit&) {
    // The program ended, or the script was used up while it waited for a key.
  }
  const auto& cursor = program.board.cursor;
  const int column = (cursor.x - 80) / 8 + 1;
  const int row = (cursor.y - 48) / 24 + 1;
  if ((cursor.x - 80) % 8 != 0 || (cursor.y - 48) % 24 != 0 || column < 1 || column > 20 || row < 1 || row > 6 ||
      cursor.index != 20 * (row - 1) + column)
    Fail("the board cursor's fields disagree");
  CheckDirectoryHoldsOnlyPuzzleFiles(directory.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  headless::ParsedScript parsed = headless::ParseKeyScript(script);
  CheckParse(script, parsed);
  if (parsed.error.empty()) Run(std::move(parsed.steps));
  return 0;
}
