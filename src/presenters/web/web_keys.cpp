#include "presenters/web/web_keys.h"

#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/pc_key_table.h"

namespace wordloom::web {

namespace {

using platform::Key;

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

  if (const int digit = platform::KeypadDigit(code); digit >= 0 && alt) {
    keypad_code_ = (keypad_code_ * 10 + digit) % 256;
    keypad_digits_ = true;
    return {};
  }
  using platform::CtrlBackslash;
  const platform::PcKeyRow* row = platform::FindPcKeyRow(code, CtrlBackslash::kBreak);
  // Some systems give Ctrl-Pause as a key of its own.
  if (!row && key == "Cancel") row = platform::FindPcKeyRow("Pause", CtrlBackslash::kBreak);
  if (!row) {
    // A key of no meaning to the PC with Ctrl or Alt types nothing.
    if (alt || ctrl) return {};
    return TextOf(key);
  }
  if (alt_graph) return TextOf(key);
  const platform::KeyGives gives = platform::ChooseColumn(*row, {modifiers.shift, ctrl, alt, modifiers.num_lock});
  switch (gives.kind) {
    case platform::KeyGives::Kind::kText:
      return TextOf(key);
    case platform::KeyGives::Kind::kKey:
      return {gives.key};
    case platform::KeyGives::Kind::kNothing:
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
