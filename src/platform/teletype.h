// The operating system's teletype output: how DOS programs (the command interpreter
// among them) put characters on the screen, through the BIOS, without the console's
// own item-fit rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace wordloom::platform {

// DOS writes its programs' output in light grey.
inline constexpr std::uint8_t kTeletypeColour = 7;

// Writes `bytes` at the text cursor, which is the adapter's one cursor and follows the
// output. CR goes to column 1, LF one row down, backspace one column left (never past
// column 1, erasing nothing), 7 sounds the bell, a tab writes blanks up to the next column
// 8k + 1; every other byte is drawn as its glyph in light grey. A character drawn in the
// last column moves the cursor to column 1 of the next row at once. Going down from row
// 25 scrolls the whole screen of 25 rows up by one.
void WriteTeletype(Machine& machine, std::string_view bytes);

}  // namespace wordloom::platform
