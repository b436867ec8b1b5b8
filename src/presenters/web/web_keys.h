// The page's keyboard: the browser's key events (KeyboardEvent.key and .code) turned into
// the PC keys the BIOS would deliver, through one table of what each key gives alone and
// with Shift, Ctrl or Alt. Plain C++, so that it is tested outside a browser.
#pragma once

#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::web {

// The modifier state of a key event (KeyboardEvent's shiftKey, ctrlKey, altKey and
// getModifierState("AltGraph"), getModifierState("NumLock")).
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;
  bool num_lock = false;
};

// The physical key (`code`) decides the keys that type no character and every Ctrl and
// Alt combination, so that they do not move with the keyboard layout; characters come
// from `key`, the layout's own character for the key. AltGr (which some systems report
// as Ctrl with Alt) types the character of the layout. Ctrl-Pause and Ctrl-\ give
// Ctrl-Break, since browsers often deliver no Pause key. Alt held while digits are typed on
// the numeric keypad types the character of that decimal code when Alt is released.
class KeyTranslator {
 public:
  std::vector<platform::Key> KeyDown(std::string_view key, std::string_view code, const KeyModifiers& modifiers);
  std::vector<platform::Key> KeyUp(std::string_view key, std::string_view code);
  // The page lost the keyboard: forget a half-typed keypad code.
  void Reset() { *this = KeyTranslator{}; }

 private:
  int keypad_code_ = 0;
  bool keypad_digits_ = false;
};

}  // namespace wordloom::web
