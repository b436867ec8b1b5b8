// PC keys as the key tables' tests compare them: a failing comparison prints the keys.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::testing {

// A type of its own around the list, so that gtest finds this equality and this printing for it.
struct Keys {
  std::vector<platform::Key> keys;
  friend bool operator==(const Keys&, const Keys&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Keys& k) {
    out << "{";
    for (const auto& key : k.keys) {
      // Tested first because Break() also has character 0 and would otherwise print as NUL+0.
      // Ext(72) prints as "{ NUL+72 }".
      if (key.ctrl_break) {
        out << " Ctrl-Break";
      } else if (key.character == 0) {
        out << " NUL+" << int{key.scan};
      } else {
        out << " " << int{key.character};
      }
    }
    return out << " }";
  }
};

inline Keys None() { return {}; }
// The code is cut to one byte, so it should lie in 0 to 255.
inline Keys Chr(int code) { return {{platform::Key{static_cast<std::uint8_t>(code), 0, false}}}; }
inline Keys Ext(int scan_code) { return {{platform::Key{0, static_cast<std::uint8_t>(scan_code), false}}}; }
inline Keys Break() { return {{platform::Key{0, 0, true}}}; }

}  // namespace wordloom::testing
