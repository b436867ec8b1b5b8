/*
 * Parses a key script from left to right into steps, stopping at the first error. Text between '<'
 * and '>' is a command (dump, click, ahead) or a key name, and any other character becomes a key
 * through code page 437. `<ahead>` makes no step of its own: it sets a flag that the next key
 * takes and clears.
 */
#include "presenters/headless/key_script.h"

#include <cstdio>

#include <charconv>

#include "platform/cp437.h"

namespace wordloom::headless {

namespace {

using platform::Key;

// Strips a modifier prefix, then reads the number: "S-F3" becomes Shift with "F3", so 3. A name
// such as "C-a" is cut to "a" and gives nullopt, which leaves it to the letter forms in KeyByName.
std::optional<Key> ModifiedFunctionKey(std::string_view name) {
  platform::Modifier modifier = platform::Modifier::kNone;
  if (name.size() > 2 && name[1] == '-') {
    switch (name[0]) {
      case 'S':
        modifier = platform::Modifier::kShift;
        break;
      case 'C':
        modifier = platform::Modifier::kCtrl;
        break;
      case 'A':
        modifier = platform::Modifier::kAlt;
        break;
      default:
        return std::nullopt;
    }
    name.remove_prefix(2);
  }
  if (name.size() < 2 || name[0] != 'F') return std::nullopt;
  int number = 0;
  const auto* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data() + 1, end, number);
  // The whole rest must be digits, so "F3x" fails, and a leading zero is refused, so "F03" is no
  // second spelling of "F3".
  if (ec != std::errc{} || ptr != end || name[1] == '0') return std::nullopt;
  return platform::FunctionKey(number, modifier);
}

std::optional<Key> KeyByName(std::string_view name) {
  if (auto key = platform::NamedKey(name)) return key;
  if (auto key = ModifiedFunctionKey(name)) return key;
  if (name == "CtrlBreak") return platform::CtrlBreakKey();
  // A bare '<' always opens a name in a script, so the character itself needs this one.
  if (name == "lt") return platform::CharacterKey('<');
  if (name.size() == 3 && name[1] == '-') {
    const char c = name[2];
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (name[0] == 'C' && lower) return platform::CtrlLetterKey(c);
    if (name[0] == 'A' && (lower || digit)) return platform::AltKey(c);
  }
  if (name.size() >= 2 && name[0] == '#') {
    int code = -1;
    const auto* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data() + 1, end, code);
    // The number is read as an int so that "#256" is refused here and not wrapped to 0 by the cast
    // below.
    if (ec != std::errc{} || ptr != end || code < 0 || code > 255) return std::nullopt;
    // Alt and the keypad give the character with that code; code 0 arrives as NUL
    // followed by a zero scan code, like an extended key.
    return Key{static_cast<std::uint8_t>(code), 0, false};
  }
  return std::nullopt;
}

}  // namespace

// On an error the steps read before it stay in the result, so callers must look at `error` before
// using them.
ParsedScript ParseKeyScript(std::string_view script) {
  ParsedScript parsed;
  bool ahead = false;
  std::size_t pos = 0;
  auto add_key = [&](const Key& key) {
    parsed.steps.emplace_back(ScriptKey{key, ahead});
    ahead = false;
  };
  while (pos < script.size()) {
    const char c = script[pos];
    // Line ends leave `ahead` set, so `<ahead>` may end one line and its key begin the next.
    if (c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '<') {
      const std::size_t close = script.find('>', pos + 1);
      if (close == std::string_view::npos) {
        parsed.error = "unterminated key name: " + std::string(script.substr(pos, 20));
        return parsed;
      }
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      const std::string token = "<" + std::string(name) + ">";
      // Moved past the '>' before the name is examined, so every branch below can simply continue.
      pos = close + 1;
      if (name == "dump") {
        if (ahead) {
          parsed.error = "<ahead> must be followed by a key, not " + token;
          return parsed;
        }
        parsed.steps.emplace_back(ScriptDump{});
      } else if (name.starts_with("click ")) {
        int row = 0, column = 0;
        char end = 0;
        // The trailing %c catches leftovers: "3,7" converts two items and passes, "3,7x" converts
        // three and "3" only one, and both are refused.
        if (ahead || std::sscanf(std::string(name.substr(6)).c_str(), "%d,%d%c", &row, &column, &end) != 2 ||
            row < 1 || row > 25 || column < 1 || column > 40) {
          parsed.error = "a click is <click ROW,COLUMN> of the 40 x 25 grid, not " + token;
          return parsed;
        }
        parsed.steps.emplace_back(ScriptClick{row, column});
      } else if (name == "ahead") {
        if (ahead) {
          parsed.error = "<ahead> twice in a row";
          return parsed;
        }
        ahead = true;
      } else if (auto key = KeyByName(name)) {
        add_key(*key);
      } else {
        parsed.error = "unknown key name " + token;
        return parsed;
      }
      continue;
    }
    // Kept because decoding moves `pos`, and both messages below need where the character began.
    const std::size_t start = pos;
    char32_t ch = 0;
    if (!platform::DecodeUtf8(script, pos, ch)) {
      parsed.error = "malformed UTF-8 at byte " + std::to_string(start);
      return parsed;
    }
    const auto code = platform::UnicodeToCp437(ch);
    if (!code) {
      parsed.error = "character not in code page 437: " + std::string(script.substr(start, pos - start));
      return parsed;
    }
    add_key(platform::CharacterKey(*code));
  }
  if (ahead) parsed.error = "<ahead> at the end of the script, with no key after it";
  return parsed;
}

}  // namespace wordloom::headless
