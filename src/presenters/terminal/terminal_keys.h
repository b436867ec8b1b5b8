// Keys from a terminal as the PC's BIOS would deliver them: one table from terminfo key
// names to PC keys, the characters typed, and the escape sequences a terminal sends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::terminal {

// The PC key of each terminfo key name the presenter knows ("kf13" Shift-F1, "kLFT5"
// Ctrl-Left, ...). Keys the 84-key PC keyboard lacks (Ctrl-Up, Ctrl-Down, Alt with the
// cursor keys, Ctrl-Insert, Ctrl-Delete, Ctrl with Shift and a function key) are not in
// it: the PC gives nothing for them, so neither does the terminal.
const std::vector<std::pair<std::string, platform::Key>>& CapabilityKeys();
std::optional<platform::Key> KeyForCapability(std::string_view capability);

// The key of a character typed, by its Unicode value. Backspace arrives as 127 or 8 and
// gives 8; Ctrl-\ (28), which a terminal in raw mode passes on as a character, stands for
// Ctrl-Break; Ctrl-@ (0) gives what the PC gives for Ctrl-2, NUL with scan code 3. Other
// characters give their code page 437 code, and nothing when code page 437 lacks them.
std::optional<platform::Key> KeyForCharacter(char32_t ch);

// The terminfo key name of an escape sequence in the xterm style, given without its
// leading Esc: "[1;5D" gives "kLFT5", "OP" gives "kf1", "[15;2~" gives "kf17". Empty
// for a sequence of another kind.
std::string XtermCapability(std::string_view sequence);

// What the terminal library read: a character, or one of its own key codes.
struct TerminalInput {
  bool key_code = false;
  std::uint32_t value = 0;
};

// The input that is already waiting behind the one being decoded, or nothing.
using NextInput = std::function<std::optional<TerminalInput>()>;

// The terminal library's key codes for this terminal, built by asking `code_of` for the
// code of each name of CapabilityKeys (0 or less: the terminal has no such key).
std::unordered_map<int, platform::Key> KeyCodesOf(const std::function<int(std::string_view)>& code_of);

class KeyDecoder {
 public:
  explicit KeyDecoder(std::unordered_map<int, platform::Key> key_codes) : key_codes_(std::move(key_codes)) {}

  // The PC keys that `input` gives, taking from `next` what belongs to it: an Esc is
  // followed at once by the rest of an escape sequence the library did not know, or by
  // the key pressed with Alt (terminals send Alt-x as Esc, x). An Esc with nothing behind
  // it is the Esc key.
  std::vector<platform::Key> Decode(const TerminalInput& input, const NextInput& next) const;

 private:
  std::optional<platform::Key> KeyForCode(std::uint32_t code) const;
  std::vector<platform::Key> DecodeAfterEsc(const NextInput& next) const;
  std::vector<platform::Key> DecodeSequence(char introducer, const NextInput& next) const;

  std::unordered_map<int, platform::Key> key_codes_;
};

}  // namespace wordloom::terminal
