// Key strings the two working modes test, as the console's PollKey returns them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wordloom::modes {

inline std::string Extended(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}
inline bool IsExtended(std::string_view key) { return !key.empty() && key.front() == '\0'; }

}  // namespace wordloom::modes
