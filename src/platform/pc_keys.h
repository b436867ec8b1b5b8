// Keys as the PC's BIOS delivers them: a character code, or NUL with a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wordloom::platform {

struct Key {
  std::uint8_t character = 0;  // 0 for an extended key (no character)
  std::uint8_t scan = 0;       // the scan code; what identifies an extended key
  bool ctrl_break = false;     // Ctrl-Break: reads drop it or give NUL, never a character

  bool extended() const { return character == 0 && !ctrl_break; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
}  // namespace scan

// Character codes with a meaning of their own.
namespace chr {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace chr

enum class Modifier { kNone, kShift, kCtrl, kAlt };

inline Key CharacterKey(std::uint8_t code) { return Key{code, 0, false}; }
inline Key ExtendedKey(std::uint8_t scan_code) { return Key{0, scan_code, false}; }
inline Key CtrlBreakKey() { return Key{0, 0, true}; }

// F1..F12 alone or with one modifier; number outside 1..12 gives nothing.
std::optional<Key> FunctionKey(int number, Modifier modifier);
// Alt with a letter (either case) or a digit; other characters give nothing.
std::optional<Key> AltKey(char letter_or_digit);
// Ctrl with a letter (either case): the character codes 1 to 26.
std::optional<Key> CtrlLetterKey(char letter);

// The editing and cursor keys by the names the key scripts and help texts use:
// Enter Esc Tab S-Tab Bksp Ins Del Home End PgUp PgDn Up Down Left Right.
std::optional<Key> NamedKey(std::string_view name);

}  // namespace wordloom::platform
