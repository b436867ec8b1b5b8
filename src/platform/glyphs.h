// Glyph shapes of the PC character set (code page 437) for the two screen modes.
#pragma once

#include <array>
#include <cstdint>

namespace wordloom::platform {

// One byte per pixel row, top row first; the most significant bit is the leftmost pixel.
using Glyph8x8 = std::array<std::uint8_t, 8>;
using Glyph8x14 = std::array<std::uint8_t, 14>;

// 8 x 8 glyphs of the 320 x 200 working mode, indexed by character code.
const std::array<Glyph8x8, 256>& WorkingModeGlyphs();

// 8 x 14 glyphs of the 640 x 350 document mode, indexed by character code.
const std::array<Glyph8x14, 256>& DocumentModeGlyphs();

}  // namespace wordloom::platform
