// Key strings the two working modes test, as the console's PollKey returns them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/board.h"
#include "platform/pc_keys.h"

namespace wordloom::modes {

inline std::string Extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }
inline bool IsExtended(std::string_view key) { return !key.empty() && key.front() == '\0'; }
inline std::string Character(std::uint8_t code) { return std::string(1, static_cast<char>(code)); }

// The cursor keys both modes share: the arrows, and Backspace as Left. Moves the board
// cursor and returns true for one of them; returns false for any other key.
inline bool MoveBoardCursor(board::Board& board, std::string_view key) {
  namespace scan = platform::scan;
  if (key == Extended(scan::kRight)) {
    board.CursorRight();
  } else if (key == Extended(scan::kLeft) || key == Character(platform::chr::kBackspace)) {
    board.CursorLeft();
  } else if (key == Extended(scan::kDown)) {
    board.CursorDown();
  } else if (key == Extended(scan::kUp)) {
    board.CursorUp();
  } else {
    return false;
  }
  return true;
}

}  // namespace wordloom::modes
