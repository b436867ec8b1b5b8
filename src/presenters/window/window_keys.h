// The window's keyboard: SDL key and text events turned into the PC keys the BIOS would
// deliver, through one table of what each key gives alone and with Shift, Ctrl or Alt.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::window {

// Characters come from SDL's text events (so the keyboard layout and input methods
// decide them); keys that type no character come from key-down events. A key-down that
// the table turns into a PC key (or into nothing, as for Alt with a punctuation key)
// also swallows the text event that SDL may send for it, so Alt+A gives only the
// extended Alt-A.
//
// Left Alt is the PC's Alt. Right Alt is AltGr on many layouts: a key pressed with it
// that types a character of its own (AltGr+Q giving "@") gives that character; one that
// types its plain character or nothing gives the Alt key.
class KeyTranslator {
 public:
  // A key went down (auto-repeat included). `mod` is SDL's modifier state.
  std::vector<platform::Key> KeyDown(SDL_Keycode sym, std::uint16_t mod);
  // A key went up: releasing Alt after digits on the numeric keypad types that code.
  std::vector<platform::Key> KeyUp(SDL_Keycode sym);
  // Text typed, UTF-8; characters that code page 437 lacks are dropped.
  std::vector<platform::Key> Text(std::string_view utf8);
  // No more events are waiting: a right-Alt key still undecided is an Alt key.
  std::vector<platform::Key> Flush();
  // The window lost the keyboard: forget half-typed keypad codes and modifiers.
  void Reset();

 private:
  std::optional<platform::Key> pending_alt_;  // right-Alt key awaiting its text event
  char32_t pending_plain_ = 0;                // the character that key types unmodified
  bool swallow_text_ = false;                 // the last key-down was turned into a PC key
  int keypad_code_ = 0;                       // Alt + keypad digits typed so far
  bool keypad_digits_ = false;
};

// Alt+Enter switches between the window and full screen; it gives no PC key.
bool IsFullScreenToggle(SDL_Keycode sym, std::uint16_t mod);

}  // namespace wordloom::window
