#include "presenters/window/window_keys.h"

#include <array>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/pc_key_table.h"

namespace wordloom::window {

namespace {

using platform::Key;

// The physical key an SDL key code stands for, by the name the PC key table knows it by,
// or an empty name for a key the PC keyboard lacks.
std::string_view CodeOf(SDL_Keycode sym) {
  static constexpr std::array<std::string_view, 26> kLetters = {
      "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
      "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
  static constexpr std::array<std::string_view, 10> kDigits = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                                               "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};
  static constexpr std::array<std::string_view, 12> kFunctions = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                                  "F7", "F8", "F9", "F10", "F11", "F12"};
  static constexpr std::array<std::string_view, 9> kKeypadDigits = {
      "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9"};
  if (sym >= 'a' && sym <= 'z') return kLetters[static_cast<std::size_t>(sym - 'a')];
  if (sym >= '0' && sym <= '9') return kDigits[static_cast<std::size_t>(sym - '0')];
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kFunctions[static_cast<std::size_t>(sym - SDLK_F1)];
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return kKeypadDigits[static_cast<std::size_t>(sym - SDLK_KP_1)];
  static constexpr std::array<std::pair<SDL_Keycode, std::string_view>, 25> kOthers = {{
      {SDLK_MINUS, "Minus"},
      {SDLK_EQUALS, "Equal"},
      {SDLK_LEFTBRACKET, "BracketLeft"},
      {SDLK_BACKSLASH, "Backslash"},
      {SDLK_RIGHTBRACKET, "BracketRight"},
      {SDLK_SPACE, "Space"},
      {SDLK_RETURN, "Enter"},
      {SDLK_KP_ENTER, "NumpadEnter"},
      {SDLK_ESCAPE, "Escape"},
      {SDLK_BACKSPACE, "Backspace"},
      {SDLK_TAB, "Tab"},
      {SDLK_UP, "ArrowUp"},
      {SDLK_DOWN, "ArrowDown"},
      {SDLK_LEFT, "ArrowLeft"},
      {SDLK_RIGHT, "ArrowRight"},
      {SDLK_HOME, "Home"},
      {SDLK_END, "End"},
      {SDLK_PAGEUP, "PageUp"},
      {SDLK_PAGEDOWN, "PageDown"},
      {SDLK_INSERT, "Insert"},
      {SDLK_DELETE, "Delete"},
      {SDLK_KP_0, "Numpad0"},
      {SDLK_KP_PERIOD, "NumpadDecimal"},
      {SDLK_PAUSE, "Pause"},
      {SDLK_SCROLLLOCK, "ScrollLock"},
  }};
  for (const auto& [key, code] : kOthers) {
    if (key == sym) return code;
  }
  return {};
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
  const std::string_view code = CodeOf(sym);
  if (const int digit = platform::KeypadDigit(code); digit >= 0 && (left_alt || right_alt)) {
    keypad_code_ = (keypad_code_ * 10 + digit) % 256;
    keypad_digits_ = true;
    swallow_text_ = true;
    return out;
  }

  const platform::PcKeyRow* row = code.empty()
                                      ? nullptr
                                      : platform::FindPcKeyRow(code, platform::CtrlBackslash::kCharacter28);
  if (!row) {
    // A key of no meaning to the PC with Ctrl or Alt: whatever text it sends is not typed.
    swallow_text_ = left_alt || ctrl;
    return out;
  }

  using Kind = platform::KeyGives::Kind;
  if (right_alt && !left_alt) {
    if (row->alt.kind == Kind::kKey) {
      // Decided by the text event that may follow (see the class comment).
      pending_alt_ = row->alt.key;
      pending_plain_ = (sym & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(sym);
    }
    return out;  // otherwise AltGr: the layout's text decides
  }

  const platform::KeyGives gives = platform::ChooseColumn(*row, {shift, ctrl, left_alt, num_lock});
  if (gives.kind == Kind::kText) return out;
  swallow_text_ = true;
  if (gives.kind == Kind::kKey) out.push_back(gives.key);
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
