// The PC keyboard as one table: what each physical key gives alone and with Shift, Ctrl
// or Alt, as the BIOS delivers it. The window and the web page read their host's key
// events through it; keys are named by their physical position, as the browsers' key
// codes name them ("KeyA", "Digit1", "F1", "ArrowUp", "Numpad8").
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc_keys.h"

namespace wordloom::platform {

// What a key gives in one column of the table.
struct KeyGives {
  enum class Kind : std::uint8_t {
    kText,     // the character the host's keyboard layout types
    kNothing,  // the PC keyboard has no such combination: the key is dropped
    kKey,      // this PC key
  };
  Kind kind = Kind::kText;
  Key key{};
};

struct PcKeyRow {
  std::string_view code;
  KeyGives normal, shift, ctrl, alt;
  // A key of the numeric keypad: it moves the cursor when Num Lock is off (or on with
  // Shift held), and types its digit otherwise.
  bool keypad = false;
};

// How Ctrl with the backslash key reads: the PC's character 28, or Ctrl-Break for a host
// whose keyboards may have no Pause key to break with.
enum class CtrlBackslash : std::uint8_t { kCharacter28, kBreak };

// The row of the key named `code`, or null for a key the PC keyboard lacks.
const PcKeyRow* FindPcKeyRow(std::string_view code, CtrlBackslash ctrl_backslash);

struct ShiftStates {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// The column the shift states choose: Alt wins over Ctrl, Ctrl over Shift, as the BIOS
// reads them; a keypad key follows Num Lock, which Shift turns around.
KeyGives ChooseColumn(const PcKeyRow& row, const ShiftStates& states);

// The digit of a numeric keypad key ("Numpad0" to "Numpad9"), or -1.
int KeypadDigit(std::string_view code);

}  // namespace wordloom::platform
