/*
 * Builds the keyboard table in two versions and looks up one key's row in the version the caller
 * asks for. The usual path is FindPcKeyRow for the physical key, then ChooseColumn with that row
 * and the shift states. A kText result leaves the character to the host, and KeypadDigit reads the
 * digit out of a keypad key's code. Both tables stay unchanged once built, so the row pointers
 * handed out remain valid while the program runs.
 */
#include "platform/pc_key_table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace wordloom::platform {

namespace {

constexpr KeyGives kText{KeyGives::Kind::kText, {}};
constexpr KeyGives kNothing{KeyGives::Kind::kNothing, {}};
KeyGives Is(Key key) { return KeyGives{KeyGives::Kind::kKey, key}; }
// The key builders return an empty optional for a combination they have no code for. It becomes
// kNothing here, so the key is dropped instead of being typed as text.
KeyGives Is(std::optional<Key> key) { return key ? Is(*key) : kNothing; }
KeyGives Character(std::uint8_t code) { return Is(CharacterKey(code)); }
KeyGives Extended(std::uint8_t scan_code) { return Is(ExtendedKey(scan_code)); }

constexpr std::array<std::string_view, 12> kFunctionCodes = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::array<std::string_view, 26> kLetterCodes = {
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
    "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
constexpr std::array<std::string_view, 10> kDigitCodes = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                                          "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};

std::vector<PcKeyRow> BuildTable(CtrlBackslash ctrl_backslash) {
  std::vector<PcKeyRow> rows;
  for (int n = 1; n <= 12; ++n) {
    // The columns are filled in the order normal, Shift, Ctrl, Alt, and keypad stays false when it
    // is left out.
    rows.push_back({kFunctionCodes[static_cast<std::size_t>(n - 1)], Is(FunctionKey(n, Modifier::kNone)),
                    Is(FunctionKey(n, Modifier::kShift)), Is(FunctionKey(n, Modifier::kCtrl)),
                    Is(FunctionKey(n, Modifier::kAlt))});
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The host's layout decides the text, but Ctrl and Alt go by the key's position. For 'C' the
    // index is 2, so the row is "KeyC", with character 3 under Ctrl and scan code 46 under Alt.
    rows.push_back({kLetterCodes[static_cast<std::size_t>(letter - 'A')], kText, kText, Is(CtrlLetterKey(letter)),
                    Is(AltKey(letter))});
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    // Of the digits only Ctrl-2 (NUL, as an extended key with scan code 3) and Ctrl-6
    // (code 30) exist on the PC.
    const KeyGives ctrl = digit == '2' ? Extended(3) : digit == '6' ? Character(30) : kNothing;
    rows.push_back({kDigitCodes[static_cast<std::size_t>(digit - '0')], kText, kText, ctrl, Is(AltKey(digit))});
  }
  // The Alt codes 130 and 131 carry on from the digits, whose Alt codes end at 129 for 0.
  rows.push_back({"Minus", kText, kText, Character(31), Extended(130)});
  rows.push_back({"Equal", kText, kText, kNothing, Extended(131)});
  // Ctrl with this key gives the same Key value as Escape, so a reader cannot tell the two apart.
  rows.push_back({"BracketLeft", kText, kText, Character(27), kNothing});
  rows.push_back({"BracketRight", kText, kText, Character(29), kNothing});
  rows.push_back({"Space", kText, kText, Character(' '), Character(' ')});

  const KeyGives enter = Character(chr::kEnter);
  rows.push_back({"Enter", enter, enter, Character(10), kNothing});
  rows.push_back({"NumpadEnter", enter, enter, Character(10), kNothing});
  const KeyGives esc = Character(chr::kEsc);
  rows.push_back({"Escape", esc, esc, esc, kNothing});
  const KeyGives backspace = Character(chr::kBackspace);
  rows.push_back({"Backspace", backspace, backspace, Character(127), kNothing});
  rows.push_back({"Tab", Character(chr::kTab), Extended(scan::kShiftTab), kNothing, kNothing});

  // The cursor block, and the same keys on the numeric keypad.
  struct CursorKey {
    std::string_view code;
    std::string_view keypad_code;
    std::uint8_t scan_code;
    // What Ctrl gives; kNothing drops the combination, as for the up and down arrows.
    KeyGives ctrl;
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
    const KeyGives plain = Extended(key.scan_code);
    rows.push_back({key.code, plain, plain, key.ctrl, kNothing});
    // The final true marks the row as keypad, which lets ChooseColumn swap the cursor movement for
    // text by Num Lock.
    rows.push_back({key.keypad_code, plain, plain, key.ctrl, kNothing, true});
  }
  // This key moves nothing, but it needs a keypad row so that it can still come out as text when
  // Num Lock is on.
  rows.push_back({"Numpad5", kNothing, kNothing, kNothing, kNothing, true});

  // Ctrl-Break: Ctrl with Pause on the 101-key keyboard, with Scroll Lock on the 84-key.
  const KeyGives ctrl_break = Is(CtrlBreakKey());
  rows.push_back({"Pause", kNothing, kNothing, ctrl_break, kNothing});
  rows.push_back({"ScrollLock", kNothing, kNothing, ctrl_break, kNothing});
  // The one entry in which the two tables differ.
  const KeyGives ctrl_with_backslash = ctrl_backslash == CtrlBackslash::kBreak ? ctrl_break : Character(28);
  rows.push_back({"Backslash", kText, kText, ctrl_with_backslash, kNothing});
  return rows;
}

}  // namespace

const PcKeyRow* FindPcKeyRow(std::string_view code, CtrlBackslash ctrl_backslash) {
  // Both tables are built on the first call, whichever is asked for, and are kept in statics
  // because the function returns pointers into them.
  static const std::vector<PcKeyRow> kCharacter28 = BuildTable(CtrlBackslash::kCharacter28);
  static const std::vector<PcKeyRow> kBreak = BuildTable(CtrlBackslash::kBreak);
  const auto& rows = ctrl_backslash == CtrlBackslash::kBreak ? kBreak : kCharacter28;
  const auto row = std::find_if(rows.begin(), rows.end(), [code](const PcKeyRow& r) { return r.code == code; });
  return row == rows.end() ? nullptr : &*row;
}

// On a keypad row, Num Lock and Shift cancel out: both off or both on gives the cursor key, and
// exactly one of them gives text. Such a row's shift column is therefore not read. Alt and Ctrl
// are tested first, so they override Num Lock too.
KeyGives ChooseColumn(const PcKeyRow& row, const ShiftStates& states) {
  if (states.alt) return row.alt;
  if (states.ctrl) return row.ctrl;
  if (row.keypad) return states.num_lock == states.shift ? row.normal : kText;
  return states.shift ? row.shift : row.normal;
}

// "Numpad8" has seven characters and ends in a digit, so it gives 8. "NumpadEnter" and
// "NumpadDecimal" fail the length test and give -1, although the decimal key can also come out as
// text.
int KeypadDigit(std::string_view code) {
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') return code[6] - '0';
  return -1;
}

}  // namespace wordloom::platform
