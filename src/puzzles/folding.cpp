#include "puzzles/folding.h"

namespace wordloom::puzzles {

namespace {

// The base letters of U+00C0 to U+00FF, one entry each; "" for the two signs among them
// (× and ÷), which stay.
constexpr const char* kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // À..Ï
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",  // Ð..ß
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // à..ï
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // ð..ÿ
};

// The base letters of a code point, or null when it is none of the letters folded.
const char* BaseOf(char32_t c) {
  if (c >= 0xC0 && c <= 0xFF) return *kLatin1[c - 0xC0] ? kLatin1[c - 0xC0] : nullptr;
  switch (c) {
    case 0x152:
      return "OE";
    case 0x153:
      return "oe";
    case 0x160:
      return "S";
    case 0x161:
      return "s";
    case 0x178:
      return "Y";
    case 0x17D:
      return "Z";
    case 0x17E:
      return "z";
    case 0x1E9E:
      return "SS";
    default:
      return nullptr;
  }
}

}  // namespace

std::string FoldAccents(std::string_view utf8_text, int& folded) {
  folded = 0;
  std::string out;
  out.reserve(utf8_text.size());
  for (std::size_t i = 0; i < utf8_text.size();) {
    const auto byte = static_cast<unsigned char>(utf8_text[i]);
    // A two- or three-byte sequence whole; anything else is copied byte by byte.
    std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3 : 1;
    char32_t c = 0;
    if (length > 1 && i + length <= utf8_text.size()) {
      c = length == 2 ? byte & 0x1Fu : byte & 0x0Fu;
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8_text[i + k]);
        if ((next & 0xC0) != 0x80) {
          length = 1;
          break;
        }
        c = (c << 6) | (next & 0x3Fu);
      }
    } else {
      length = 1;
    }
    const char* base = length > 1 ? BaseOf(c) : nullptr;
    if (base) {
      out += base;
      ++folded;
    } else {
      out.append(utf8_text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace wordloom::puzzles
