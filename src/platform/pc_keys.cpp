/*
 * Computes or looks up the PC key for a function key number, a letter, a digit or a key name, and
 * wraps the code with CharacterKey or ExtendedKey. Input with no matching key gives an empty
 * optional, which BuildTable turns into a dropped key.
 */
#include "platform/pc_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace wordloom::platform {

std::optional<Key> FunctionKey(int number, Modifier modifier) {
  if (number < 1 || number > 12) return std::nullopt;
  // F1..F10 have the scan codes 59.., 84.., 94.., 104.. for none, Shift, Ctrl, Alt;
  // F11 and F12, added with the 101-key keyboard, sit at 133.. in pairs.
  if (number <= 10) {
    const int base = modifier == Modifier::kNone    ? 59
                     : modifier == Modifier::kShift ? 84
                     : modifier == Modifier::kCtrl  ? 94
                                                    : 104;
    // Shift-F3 gives 84 + 3 - 1 = 86.
    return ExtendedKey(static_cast<std::uint8_t>(base + number - 1));
  }
  const int base = modifier == Modifier::kNone    ? 133
                   : modifier == Modifier::kShift ? 135
                   : modifier == Modifier::kCtrl  ? 137
                                                  : 139;
  // Numbers start at 11 here, so Ctrl-F12 gives 137 + 12 - 11 = 138.
  return ExtendedKey(static_cast<std::uint8_t>(base + number - 11));
}

std::optional<Key> AltKey(char letter_or_digit) {
  // Scan codes of the letter keys, A to Z, on the PC keyboard.
  static constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  // The character functions of <cctype> are undefined for negative values, which a plain char
  // above 127 can be.
  const unsigned char c = static_cast<unsigned char>(letter_or_digit);
  if (std::isalpha(c)) return ExtendedKey(kLetterScan[static_cast<std::size_t>(std::tolower(c) - 'a')]);
  // Alt with the top-row digits: 1..9 give 120..128, 0 gives 129.
  if (c >= '1' && c <= '9') return ExtendedKey(static_cast<std::uint8_t>(120 + (c - '1')));
  // The 0 key comes after 9 in the row, so its code follows the 128 of 9 instead of preceding the
  // 120 of 1.
  if (c == '0') return ExtendedKey(129);
  return std::nullopt;
}

std::optional<Key> CtrlLetterKey(char letter) {
  const unsigned char c = static_cast<unsigned char>(letter);
  if (!std::isalpha(c)) return std::nullopt;
  // 'c' and 'C' both give 3, the value of chr::kCtrlC. Ctrl-H, Ctrl-I and Ctrl-M equal Backspace,
  // Tab and Enter in the same way.
  return CharacterKey(static_cast<std::uint8_t>(std::tolower(c) - 'a' + 1));
}

// The match is exact, including case, so "enter" gives nothing.
std::optional<Key> NamedKey(std::string_view name) {
  static const std::array<std::pair<std::string_view, Key>, 15> kNamed = {{
      {"Enter", CharacterKey(chr::kEnter)},
      {"Esc", CharacterKey(chr::kEsc)},
      {"Tab", CharacterKey(chr::kTab)},
      {"S-Tab", ExtendedKey(scan::kShiftTab)},
      {"Bksp", CharacterKey(chr::kBackspace)},
      {"Ins", ExtendedKey(scan::kInsert)},
      {"Del", ExtendedKey(scan::kDelete)},
      {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)},
      {"PgUp", ExtendedKey(scan::kPageUp)},
      {"PgDn", ExtendedKey(scan::kPageDown)},
      {"Up", ExtendedKey(scan::kUp)},
      {"Down", ExtendedKey(scan::kDown)},
      {"Left", ExtendedKey(scan::kLeft)},
      {"Right", ExtendedKey(scan::kRight)},
  }};
  for (const auto& [key_name, key] : kNamed) {
    if (key_name == name) return key;
  }
  return std::nullopt;
}

}  // namespace wordloom::platform
