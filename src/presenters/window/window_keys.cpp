#include "presenters/window/window_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"

namespace wordloom::window {

namespace {

using platform::Key;

// What a key gives in one column of the table.
struct Gives {
  enum class Kind : std::uint8_t {
    kText,     // the character arrives with SDL's text event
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

// One key of the keyboard: what it gives alone, with Shift, with Ctrl and with Alt, in
// that order of precedence from the right (Alt wins over Ctrl, Ctrl over Shift), as the
// BIOS reads the shift states.
struct KeyRow {
  SDL_Keycode sym;
  Gives normal, shift, ctrl, alt;
  // A key of the numeric keypad: it moves the cursor when Num Lock is off (or on with
  // Shift held), and types its digit through text otherwise.
  bool keypad = false;
};

std::vector<KeyRow> BuildTable() {
  namespace scan = platform::scan;
  using platform::Modifier;
  std::vector<KeyRow> rows;

  constexpr std::array<SDL_Keycode, 12> kFunctionKeys = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
  for (int n = 1; n <= 12; ++n) {
    rows.push_back({kFunctionKeys[static_cast<std::size_t>(n - 1)], Is(platform::FunctionKey(n, Modifier::kNone)),
                    Is(platform::FunctionKey(n, Modifier::kShift)), Is(platform::FunctionKey(n, Modifier::kCtrl)),
                    Is(platform::FunctionKey(n, Modifier::kAlt))});
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    rows.push_back(
        {SDL_Keycode{letter}, kText, kText, Is(platform::CtrlLetterKey(letter)), Is(platform::AltKey(letter))});
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    // Of the digits only Ctrl-2 (NUL, as an extended key with scan code 3) and Ctrl-6
    // (code 30) exist on the PC.
    const Gives ctrl = digit == '2' ? Extended(3) : digit == '6' ? Character(30) : kNothing;
    rows.push_back({SDL_Keycode{digit}, kText, kText, ctrl, Is(platform::AltKey(digit))});
  }
  rows.push_back({SDLK_MINUS, kText, kText, Character(31), Extended(130)});
  rows.push_back({SDLK_EQUALS, kText, kText, kNothing, Extended(131)});
  rows.push_back({SDLK_LEFTBRACKET, kText, kText, Character(27), kNothing});
  rows.push_back({SDLK_BACKSLASH, kText, kText, Character(28), kNothing});
  rows.push_back({SDLK_RIGHTBRACKET, kText, kText, Character(29), kNothing});
  rows.push_back({SDLK_SPACE, kText, kText, Character(' '), Character(' ')});

  namespace chr = platform::chr;
  const Gives enter = Character(chr::kEnter);
  rows.push_back({SDLK_RETURN, enter, enter, Character(10), kNothing});
  rows.push_back({SDLK_KP_ENTER, enter, enter, Character(10), kNothing});
  const Gives esc = Character(chr::kEsc);
  rows.push_back({SDLK_ESCAPE, esc, esc, esc, kNothing});
  const Gives backspace = Character(chr::kBackspace);
  rows.push_back({SDLK_BACKSPACE, backspace, backspace, Character(127), kNothing});
  rows.push_back({SDLK_TAB, Character(chr::kTab), Extended(scan::kShiftTab), kNothing, kNothing});

  // The cursor block, and the same keys on the numeric keypad.
  struct CursorKey {
    SDL_Keycode sym, keypad_sym;
    std::uint8_t scan_code;
    Gives ctrl;
  };
  const std::array<CursorKey, 10> kCursorKeys = {{
      {SDLK_UP, SDLK_KP_8, scan::kUp, kNothing},
      {SDLK_DOWN, SDLK_KP_2, scan::kDown, kNothing},
      {SDLK_LEFT, SDLK_KP_4, scan::kLeft, Extended(scan::kCtrlLeft)},
      {SDLK_RIGHT, SDLK_KP_6, scan::kRight, Extended(scan::kCtrlRight)},
      {SDLK_HOME, SDLK_KP_7, scan::kHome, Extended(scan::kCtrlHome)},
      {SDLK_END, SDLK_KP_1, scan::kEnd, Extended(scan::kCtrlEnd)},
      {SDLK_PAGEUP, SDLK_KP_9, scan::kPageUp, Extended(scan::kCtrlPageUp)},
      {SDLK_PAGEDOWN, SDLK_KP_3, scan::kPageDown, Extended(scan::kCtrlPageDown)},
      {SDLK_INSERT, SDLK_KP_0, scan::kInsert, kNothing},
      {SDLK_DELETE, SDLK_KP_PERIOD, scan::kDelete, kNothing},
  }};
  for (const auto& key : kCursorKeys) {
    const Gives plain = Extended(key.scan_code);
    rows.push_back({key.sym, plain, plain, key.ctrl, kNothing});
    rows.push_back({key.keypad_sym, plain, plain, key.ctrl, kNothing, true});
  }
  rows.push_back({SDLK_KP_5, kNothing, kNothing, kNothing, kNothing, true});

  // Ctrl-Break: Ctrl with Pause on the 101-key keyboard, with Scroll Lock on the 84-key.
  const Gives ctrl_break = Is(platform::CtrlBreakKey());
  rows.push_back({SDLK_PAUSE, kNothing, kNothing, ctrl_break, kNothing});
  rows.push_back({SDLK_SCROLLLOCK, kNothing, kNothing, ctrl_break, kNothing});
  return rows;
}

const KeyRow* FindRow(SDL_Keycode sym) {
  static const std::vector<KeyRow> kTable = BuildTable();
  const auto row = std::find_if(kTable.begin(), kTable.end(), [sym](const KeyRow& r) { return r.sym == sym; });
  return row == kTable.end() ? nullptr : &*row;
}

// The digit of a numeric keypad key, or -1.
int KeypadDigit(SDL_Keycode sym) {
  if (sym == SDLK_KP_0) return 0;
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<int>(sym - SDLK_KP_1) + 1;
  return -1;
}

char32_t LowerAscii(char32_t ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

// The Unicode characters of a UTF-8 text; a malformed byte is skipped.
std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t ch = 0;
    if (platform::DecodeUtf8(utf8, pos, ch)) {
      out += ch;
    } else {
      ++pos;
    }
  }
  return out;
}

}  // namespace

std::vector<Key> KeyTranslator::Flush() {
  std::vector<Key> out;
  if (pending_alt_) out.push_back(*pending_alt_);
  pending_alt_.reset();
  swallow_text_ = false;
  return out;
}

std::vector<Key> KeyTranslator::KeyDown(SDL_Keycode sym, std::uint16_t mod) {
  std::vector<Key> out = Flush();
  const bool left_alt = (mod & KMOD_LALT) != 0;
  const bool right_alt = (mod & KMOD_RALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  // Alt held with digits on the keypad types the character of that decimal code.
  if (const int digit = KeypadDigit(sym); digit >= 0 && (left_alt || right_alt)) {
    keypad_code_ = (keypad_code_ * 10 + digit) % 256;
    keypad_digits_ = true;
    swallow_text_ = true;
    return out;
  }

  const KeyRow* row = FindRow(sym);
  if (!row) {
    // A key of no meaning to the PC with Ctrl or Alt: whatever text it sends is not typed.
    swallow_text_ = left_alt || ctrl;
    return out;
  }

  Gives gives = kText;
  if (left_alt) {
    gives = row->alt;
  } else if (right_alt && row->alt.kind == Gives::Kind::kKey) {
    // Decided by the text event that may follow (see the class comment).
    pending_alt_ = row->alt.key;
    pending_plain_ = (sym & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(sym);
    return out;
  } else if (right_alt) {
    return out;  // AltGr: the layout's text decides
  } else if (ctrl) {
    gives = row->ctrl;
  } else if (row->keypad) {
    const bool moves_cursor = num_lock == shift;
    gives = moves_cursor ? row->normal : kText;
  } else {
    gives = shift ? row->shift : row->normal;
  }

  if (gives.kind == Gives::Kind::kText) return out;
  swallow_text_ = true;
  if (gives.kind == Gives::Kind::kKey) out.push_back(gives.key);
  return out;
}

std::vector<Key> KeyTranslator::KeyUp(SDL_Keycode sym) {
  std::vector<Key> out = Flush();
  if ((sym == SDLK_LALT || sym == SDLK_RALT) && keypad_digits_) {
    // A code of 0 types nothing, as on the PC.
    if (keypad_code_ != 0) out.push_back(platform::CharacterKey(static_cast<std::uint8_t>(keypad_code_)));
    keypad_code_ = 0;
    keypad_digits_ = false;
  }
  return out;
}

std::vector<Key> KeyTranslator::Text(std::string_view utf8) {
  std::vector<Key> out;
  const std::u32string text = DecodeUtf8(utf8);
  if (pending_alt_) {
    const Key alt = *pending_alt_;
    pending_alt_.reset();
    // Right Alt that typed the key's own character is the PC's Alt.
    if (text.empty() || (text.size() == 1 && LowerAscii(text[0]) == LowerAscii(pending_plain_))) {
      out.push_back(alt);
      return out;
    }
  } else if (swallow_text_) {
    swallow_text_ = false;
    return out;
  }
  for (const char32_t ch : text) {
    // Control characters come from key-down events, never from text.
    if (ch < 0x20 || ch == 0x7F) continue;
    if (const auto code = platform::UnicodeToCp437(ch)) out.push_back(platform::CharacterKey(*code));
  }
  return out;
}

void KeyTranslator::Reset() { *this = KeyTranslator{}; }

bool IsFullScreenToggle(SDL_Keycode sym, std::uint16_t mod) {
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

}  // namespace wordloom::window
