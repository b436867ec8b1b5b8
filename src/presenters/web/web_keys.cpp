#include "presenters/web/web_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace wordloom::web {

namespace {

using platform::Key;

// What a key gives in one column of the table.
struct Gives {
  enum class Kind : std::uint8_t {
    kText,     // the character the layout gives (KeyboardEvent.key)
    kNothing,  // the PC keyboard has no such combination: the key is dropped
    kKey,      // this PC key
  };
  Kind kind = Kind::kText;
  Key key{};
};

constexpr Gives kText{Gives::Kind::kText, {}};
constexpr Gives kNothing{Gives::Kind::kNothing, {}};
Gives Is(Key key) { return Gives{Gives::Kind::kKey, key}; }
Gives Is(std::optional<Key> key) { return key ? Is(*key) : kNothing; }
Gives Character(std::uint8_t code) { return Is(platform::CharacterKey(code)); }
Gives Extended(std::uint8_t scan_code) { return Is(platform::ExtendedKey(scan_code)); }

// One physical key: what it gives alone, with Shift, with Ctrl and with Alt (Alt wins
// over Ctrl, Ctrl over Shift, as the BIOS reads the shift states).
struct KeyRow {
  std::string code;
  Gives normal, shift, ctrl, alt;
  // A key of the numeric keypad: it moves the cursor when Num Lock is off (or on with
  // Shift held), and types its digit otherwise.
  bool keypad = false;
};

std::vector<KeyRow> BuildTable() {
  namespace scan = platform::scan;
  namespace chr = platform::chr;
  using platform::Modifier;
  std::vector<KeyRow> rows;
  for (int n = 1; n <= 12; ++n) {
    rows.push_back({"F" + std::to_string(n), Is(platform::FunctionKey(n, Modifier::kNone)),
                    Is(platform::FunctionKey(n, Modifier::kShift)), Is(platform::FunctionKey(n, Modifier::kCtrl)),
                    Is(platform::FunctionKey(n, Modifier::kAlt))});
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    rows.push_back({std::string("Key") + letter, kText, kText, Is(platform::CtrlLetterKey(letter)),
                    Is(platform::AltKey(letter))});
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    // Of the digits only Ctrl-2 (NUL, as an extended key with scan code 3) and Ctrl-6
    // (code 30) exist on the PC.
    const Gives ctrl = digit == '2' ? Extended(3) : digit == '6' ? Character(30) : kNothing;
    rows.push_back({std::string("Digit") + digit, kText, kText, ctrl, Is(platform::AltKey(digit))});
  }
  rows.push_back({"Minus", kText, kText, Character(31), Extended(130)});
  rows.push_back({"Equal", kText, kText, kNothing, Extended(131)});
  rows.push_back({"BracketLeft", kText, kText, Character(27), kNothing});
  rows.push_back({"BracketRight", kText, kText, Character(29), kNothing});
  rows.push_back({"Space", kText, kText, Character(' '), Character(' ')});

  const Gives enter = Character(chr::kEnter);
  rows.push_back({"Enter", enter, enter, Character(10), kNothing});
  rows.push_back({"NumpadEnter", enter, enter, Character(10), kNothing});
  const Gives esc = Character(chr::kEsc);
  rows.push_back({"Escape", esc, esc, esc, kNothing});
  const Gives backspace = Character(chr::kBackspace);
  rows.push_back({"Backspace", backspace, backspace, Character(127), kNothing});
  rows.push_back({"Tab", Character(chr::kTab), Extended(scan::kShiftTab), kNothing, kNothing});

  // The cursor block, and the same keys on the numeric keypad.
  struct CursorKey {
    const char* code;
    const char* keypad_code;
    std::uint8_t scan_code;
    Gives ctrl;
  };
  const std::array<CursorKey, 10> kCursorKeys = {{
      {"ArrowUp", "Numpad8", scan::kUp, kNothing},
      {"ArrowDown", "Numpad2", scan::kDown, kNothing},
      {"ArrowLeft", "Numpad4", scan::kLeft, Extended(scan::kCtrlLeft)},
      {"ArrowRight", "Numpad6", scan::kRight, Extended(scan::kCtrlRight)},
      {"Home", "Numpad7", scan::kHome, Extended(scan::kCtrlHome)},
      {"End", "Numpad1", scan::kEnd, Extended(scan::kCtrlEnd)},
      {"PageUp", "Numpad9", scan::kPageUp, Extended(scan::kCtrlPageUp)},
      {"PageDown", "Numpad3", scan::kPageDown, Extended(scan::kCtrlPageDown)},
      {"Insert", "Numpad0", scan::kInsert, kNothing},
      {"Delete", "NumpadDecimal", scan::kDelete, kNothing},
  }};
  for (const auto& key : kCursorKeys) {
    const Gives plain = Extended(key.scan_code);
    rows.push_back({key.code, plain, plain, key.ctrl, kNothing});
    rows.push_back({key.keypad_code, plain, plain, key.ctrl, kNothing, true});
  }
  rows.push_back({"Numpad5", kNothing, kNothing, kNothing, kNothing, true});

  // Ctrl-Break: Ctrl with Pause (or Scroll Lock), and Ctrl-\ where the browser or the
  // keyboard has no Pause key.
  const Gives ctrl_break = Is(platform::CtrlBreakKey());
  rows.push_back({"Pause", kNothing, kNothing, ctrl_break, kNothing});
  rows.push_back({"ScrollLock", kNothing, kNothing, ctrl_break, kNothing});
  rows.push_back({"Backslash", kText, kText, ctrl_break, kNothing});
  return rows;
}

const KeyRow* FindRow(std::string_view code) {
  static const std::vector<KeyRow> kTable = BuildTable();
  const auto row = std::find_if(kTable.begin(), kTable.end(), [code](const KeyRow& r) { return r.code == code; });
  return row == kTable.end() ? nullptr : &*row;
}

// The digit of a numeric keypad key, or -1.
int KeypadDigit(std::string_view code) {
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') return code[6] - '0';
  return -1;
}

// The one character `key` names ("a", "é"), or nothing for a key name ("Enter").
std::optional<char32_t> OneCharacter(std::string_view key) {
  std::size_t pos = 0;
  char32_t ch = 0;
  if (!platform::DecodeUtf8(key, pos, ch) || pos != key.size()) return std::nullopt;
  return ch;
}

std::vector<Key> TextOf(std::string_view key) {
  const auto ch = OneCharacter(key);
  // Control characters come from the table, never from text.
  if (!ch || *ch < 0x20 || *ch == 0x7F) return {};
  if (const auto code = platform::UnicodeToCp437(*ch)) return {platform::CharacterKey(*code)};
  return {};
}

bool IsAlt(std::string_view code) { return code == "AltLeft" || code == "AltRight"; }

}  // namespace

std::vector<Key> KeyTranslator::KeyDown(std::string_view key, std::string_view code, const KeyModifiers& modifiers) {
  // AltGr types the layout's character, whatever Ctrl and Alt it is reported with.
  const bool alt_graph = modifiers.alt_graph && OneCharacter(key);
  const bool alt = modifiers.alt && !alt_graph;
  const bool ctrl = modifiers.ctrl && !alt_graph;

  if (const int digit = KeypadDigit(code); digit >= 0 && alt) {
    keypad_code_ = (keypad_code_ * 10 + digit) % 256;
    keypad_digits_ = true;
    return {};
  }
  const KeyRow* row = FindRow(code);
  // Some systems give Ctrl-Pause as a key of its own.
  if (!row && key == "Cancel") row = FindRow("Pause");
  if (!row) {
    // A key of no meaning to the PC with Ctrl or Alt types nothing.
    if (alt || ctrl) return {};
    return TextOf(key);
  }
  Gives gives = kText;
  if (alt_graph) {
    gives = kText;
  } else if (alt) {
    gives = row->alt;
  } else if (ctrl) {
    gives = row->ctrl;
  } else if (row->keypad) {
    const bool moves_cursor = modifiers.num_lock == modifiers.shift;
    gives = moves_cursor ? row->normal : kText;
  } else {
    gives = modifiers.shift ? row->shift : row->normal;
  }
  switch (gives.kind) {
    case Gives::Kind::kText:
      return TextOf(key);
    case Gives::Kind::kKey:
      return {gives.key};
    case Gives::Kind::kNothing:
      break;
  }
  return {};
}

std::vector<Key> KeyTranslator::KeyUp(std::string_view /*key*/, std::string_view code) {
  if (!IsAlt(code) || !keypad_digits_) return {};
  std::vector<Key> out;
  // A code of 0 types nothing, as on the PC.
  if (keypad_code_ != 0) out.push_back(platform::CharacterKey(static_cast<std::uint8_t>(keypad_code_)));
  keypad_code_ = 0;
  keypad_digits_ = false;
  return out;
}

}  // namespace wordloom::web
