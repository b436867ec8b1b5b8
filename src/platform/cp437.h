// Code page 437 <-> Unicode, for reading typed text and showing the picture's characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::platform {

// The Unicode character that code page 437 shows for a code, with the PC's graphic
// forms for the control range (1 -> U+263A and so on, 127 -> U+2302). Code 0 and 255 are
// shown as a blank (U+0020 and U+00A0).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, if the PC character set has it.
// Printable ASCII maps to itself; U+0000 to U+001F map to themselves too (control keys).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Decodes the UTF-8 character at `pos` into `out` and moves `pos` past it; false (with
// `pos` unchanged) for a malformed or cut-off sequence.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& out);

// Appends the UTF-8 encoding of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace wordloom::platform
