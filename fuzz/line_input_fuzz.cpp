// Fuzzes the line input: the bytes are typed as keys into PromptInput, and what it
// returns is compared with a model of the editing keys and the value rules kept here.
//
// Input: byte 1 and 2 give the row (1 to 25) and column (1 to 40) where the prompt
// starts; every further byte is typed as the character with that code, except E0h, which
// types the extended key whose scan code is the byte after it (scan code 0: Ctrl-Break).
//
// Checked: every entry that PromptInput returns is the value the model takes from the
// line typed up to that Enter, returned at that Enter and no other; a refused entry asks
// again; Ctrl-C and Ctrl-Break end the program after one more key; the text cursor never
// leaves the screen; and while the input has not scrolled, the screen shows the prompt
// and the line as typed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_text.h"

#include "console/console.h"
#include "console/line_input.h"
#include "platform/cell_reader.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"

namespace {

namespace platform = wordloom::platform;
namespace console = wordloom::console;
using platform::Key;

constexpr std::size_t kLineLimit = 255;
constexpr std::string_view kPrompt = "Flnm";
constexpr int kKeysUsedUp = -1;

[[noreturn]] void Fail(const char* what, std::size_t key = 0) {
  std::fprintf(stderr, "line_input_fuzz: %s (key %zu)\n", what, key);
  std::abort();
}

std::vector<Key> KeysFrom(std::string_view bytes) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    if (code != 0xE0) {
      keys.push_back(platform::CharacterKey(code));
    } else if (i + 1 < bytes.size()) {
      const auto scan_code = static_cast<std::uint8_t>(bytes[++i]);
      keys.push_back(scan_code == 0 ? platform::CtrlBreakKey() : platform::ExtendedKey(scan_code));
    }
  }
  return keys;
}

// Types one key each time the program waits for one; runs out by ending the run.
class TypingHost : public platform::Host {
 public:
  explicit TypingHost(std::vector<Key> keys) : keys_(std::move(keys)) {}

  void KeyboardIdle(const platform::Screen&, platform::TypeAheadBuffer& buffer) override { Type(buffer); }
  void AwaitKey(const platform::Screen&, platform::TypeAheadBuffer& buffer) override { Type(buffer); }
  void Bell() override {}
  void Finish(const platform::Screen&) override {}

  std::size_t typed() const { return next_; }

 private:
  void Type(platform::TypeAheadBuffer& buffer) {
    if (next_ == keys_.size()) throw platform::ProcessExit{kKeysUsedUp};
    buffer.Push(keys_[next_++]);
  }

  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// ==== The model ====

// The value rules: blanks (space, tab, line feed) in front skipped; a quoted value up to
// the next quote; else up to the first comma, without its trailing spaces; after the
// value only blanks may follow.
std::optional<std::string> ModelValue(const std::string& line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  std::string value;
  std::string rest;
  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    value = line.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    rest = close == std::string::npos ? "" : line.substr(close + 1);
  } else {
    const std::size_t comma = line.find(',', start);
    value = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    rest = comma == std::string::npos ? "" : line.substr(comma);
  }
  for (char c : rest) {
    if (!blank(c)) return std::nullopt;
  }
  return value;
}

// The line being typed, edited by the keys as the rules say.
struct LineModel {
  std::string line;
  std::size_t edit = 0;
  bool insert = false;      // every input starts in overwrite mode
  std::size_t longest = 0;  // the longest the line has been in this input

  void Apply(const Key& key) {
    if (key.extended()) {
      switch (key.scan) {
        case platform::scan::kLeft:
          edit -= edit > 0;
          break;
        case platform::scan::kRight:
          edit += edit < line.size();
          break;
        case platform::scan::kHome:
          edit = 0;
          break;
        case platform::scan::kEnd:
          edit = line.size();
          break;
        case platform::scan::kInsert:
          insert = !insert;
          break;
        case platform::scan::kDelete:
          if (edit < line.size()) line.erase(edit, 1);
          break;
        default:
          break;  // no editing meaning
      }
      return;
    }
    const std::uint8_t c = key.character;
    if (c == platform::chr::kBackspace) {
      if (edit > 0) line.erase(--edit, 1);
    } else if (c == platform::chr::kEsc) {
      line.clear();
      edit = 0;
    } else if ((c >= 32 && c < 127) || c >= 128) {
      if (insert || edit == line.size()) {
        if (line.size() >= kLineLimit) return;  // full: the bell, and no change
        line.insert(edit, 1, static_cast<char>(c));
      } else {
        line[edit] = static_cast<char>(c);
      }
      ++edit;
      longest = std::max(longest, line.size());
    }
  }
};

struct Outcome {
  enum Kind { kValue, kBreak, kUsedUp } kind = kUsedUp;
  std::string value;
  std::size_t keys = 0;  // keys typed when it happened, the Enter or the break's key included
};

struct ModelResult {
  std::vector<Outcome> outcomes;
  bool first_asked_once = false;  // the first value came from the first input, never refused
  LineModel first_input;          // that input as it stood at its Enter
};

ModelResult ModelRun(const std::vector<Key>& keys) {
  ModelResult result;
  LineModel input;
  bool refused = false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    if (key.ctrl_break || key.character == platform::chr::kCtrlC) {
      // The break message waits for one key, then the program ends.
      const bool answered = i + 1 < keys.size();
      result.outcomes.push_back({answered ? Outcome::kBreak : Outcome::kUsedUp, "", answered ? i + 2 : i + 1});
      return result;
    }
    if (key.extended() || key.character != platform::chr::kEnter) {
      input.Apply(key);
      continue;
    }
    if (auto value = ModelValue(input.line)) {
      if (result.outcomes.empty() && !refused) {
        result.first_asked_once = true;
        result.first_input = input;
      }
      result.outcomes.push_back({Outcome::kValue, *value, i + 1});
    } else {
      refused = true;
    }
    input = LineModel{};  // asked again, or the next entry: a new empty input
  }
  result.outcomes.push_back({Outcome::kUsedUp, "", keys.size()});
  return result;
}

using wordloom::testing::ReadsAs;

// The prompt and the line as the screen shows them, from where the prompt began; only
// when nothing has scrolled (the prompt, the longest line and the row below fit).
void CheckShownLine(const platform::Screen& screen, int row, int column, const LineModel& entry) {
  const std::size_t offset = static_cast<std::size_t>(column - 1);
  const std::size_t shown = kPrompt.size() + 2 + entry.longest;
  const std::size_t last_row = static_cast<std::size_t>(row) + (offset + shown) / 40;
  if (last_row >= 24) return;
  const std::string expected = std::string(kPrompt) + "? " + entry.line +
                               std::string(entry.longest - entry.line.size(), ' ');
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const std::size_t at = offset + p;
    const auto cell = platform::ReadCell(screen, row + static_cast<int>(at / 40), static_cast<int>(at % 40) + 1);
    const std::uint8_t read = cell.kind == platform::CellReading::Kind::kCharacter ? cell.code : ' ';
    if (read != ReadsAs(static_cast<std::uint8_t>(expected[p]))) Fail("the screen does not show the line", p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int row = data[0] % 25 + 1;
  const int column = data[1] % 40 + 1;
  const std::vector<Key> keys = KeysFrom(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  const ModelResult model = ModelRun(keys);
  const std::vector<Outcome>& expected = model.outcomes;

  TypingHost host(keys);
  platform::Machine machine(host, "/nonexistent");
  console::Console console(machine);
  console.SetScreenMode(console::ScreenMode::kWorking);
  console.SetColour(11);
  console.SetTextCursor(row, column);

  std::vector<Outcome> actual;
  try {
    for (;;) {
      const std::string value = console::PromptInput(console, kPrompt);
      actual.push_back({Outcome::kValue, value, host.typed()});
      if (console.cursor_row() < 1 || console.cursor_row() > 25 || console.cursor_column() < 1 ||
          console.cursor_column() > 41)
        Fail("the text cursor left the screen", host.typed());
      // The first entry, when it was never refused, stands where the prompt was put.
      if (actual.size() == 1 && model.first_asked_once && expected.front().keys == host.typed())
        CheckShownLine(machine.screen(), row, column, model.first_input);
    }
  } catch (const platform::ProcessExit& exit) {
    actual.push_back({exit.status == kKeysUsedUp ? Outcome::kUsedUp : Outcome::kBreak, "", host.typed()});
  }

  if (actual.size() != expected.size()) Fail("a different number of entries than the model", actual.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i].kind != expected[i].kind) Fail("an entry ended differently from the model", i);
    if (actual[i].value != expected[i].value) Fail("an entry gave a different value", i);
    if (actual[i].keys != expected[i].keys) Fail("an entry ended at a different key", i);
  }
  return 0;
}
