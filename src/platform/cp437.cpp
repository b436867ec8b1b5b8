// Code page 437 <-> Unicode.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace wordloom::platform {
namespace {

// What the PC shows for each code: the IBM code page 437 characters, with the
// graphic forms for the control range and 0x7F. Code 0 shows as a blank.
constexpr std::array<char32_t, 256> cp437_to_unicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct ReverseEntry {
  char32_t unicode;
  std::uint8_t code;
};

// Characters that look the same as a code page 437 one and that text or fonts
// commonly use in its place (ß for β as the PC draws it, the ohm sign for Ω, ...).
constexpr std::array<ReverseEntry, 11> equivalents = {{
    {0x007F, 0x7F},  // DEL, the key that types ⌂
    {0x03B2, 0xE1},  // β: the PC's 0xE1 serves as both ß and β
    {0x2211, 0xE4},  // ∑ n-ary summation
    {0x03BC, 0xE6},  // μ Greek mu
    {0x2126, 0xEA},  // Ω ohm sign
    {0x03D5, 0xED},  // ϕ phi symbol
    {0x2208, 0xEE},  // ∈ element of
    {0x220A, 0xEE},  // ∊ small element of
    {0x212B, 0x8F},  // Å angstrom sign
    {0x25B6, 0x10},  // ▶ black right-pointing triangle
    {0x25C0, 0x11},  // ◀ black left-pointing triangle
}};

// Sorted by Unicode value for binary search. Code 0 is left out: its blank is
// the space, which belongs to code 32.
constexpr auto BuildReverseTable() {
  std::array<ReverseEntry, 255 + equivalents.size()> table{};
  std::size_t n = 0;
  for (std::size_t code = 1; code < 256; ++code) {
    table[n++] = {cp437_to_unicode[code], static_cast<std::uint8_t>(code)};
  }
  for (const ReverseEntry& entry : equivalents) table[n++] = entry;
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
  return table;
}

constexpr auto reverse_table = BuildReverseTable();

constexpr bool HasNoRepeats() {
  for (std::size_t i = 1; i < reverse_table.size(); ++i) {
    if (reverse_table[i - 1].unicode == reverse_table[i].unicode) return false;
  }
  return true;
}
static_assert(HasNoRepeats(), "a Unicode character is listed for two codes");

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return cp437_to_unicode[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  // Control characters stand for keys (Enter, Backspace, Escape), not for the
  // graphic forms that share their codes.
  if (ch < 0x20) return static_cast<std::uint8_t>(ch);
  const auto* it = std::lower_bound(reverse_table.begin(), reverse_table.end(), ch,
                                    [](const ReverseEntry& entry, char32_t value) { return entry.unicode < value; });
  if (it == reverse_table.end() || it->unicode != ch) return std::nullopt;
  return it->code;
}

void AppendUtf8(std::string& out, char32_t ch) {
  // Surrogates and values past U+10FFFF have no UTF-8 form; write U+FFFD instead
  // so that the output is always valid.
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
  const auto to_byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  if (ch < 0x80) {
    out += to_byte(ch);
  } else if (ch < 0x800) {
    out += to_byte(0xC0 | (ch >> 6));
    out += to_byte(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += to_byte(0xE0 | (ch >> 12));
    out += to_byte(0x80 | ((ch >> 6) & 0x3F));
    out += to_byte(0x80 | (ch & 0x3F));
  } else {
    out += to_byte(0xF0 | (ch >> 18));
    out += to_byte(0x80 | ((ch >> 12) & 0x3F));
    out += to_byte(0x80 | ((ch >> 6) & 0x3F));
    out += to_byte(0x80 | (ch & 0x3F));
  }
}

bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& out) {
  if (pos >= text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[pos]);
  const int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
  if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) return false;
  char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3Fu);
  }
  pos += static_cast<std::size_t>(length);
  out = value;
  return true;
}

}  // namespace wordloom::platform
