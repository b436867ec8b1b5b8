// Dumps of the picture for tests and for people: a text file of the state, the text grid
// and the colour grid as read back from the pixels, and an indexed PNG of the pixels.
#pragma once

#include <string>
#include <string_view>

#include "platform/palette.h"
#include "platform/screen.h"

namespace wordloom::headless {

// The text dump: a state line, 25 rows of characters, an empty line, 25 rows of colours.
std::string TextDump(const platform::Screen& screen, int bells);

// The picture as an indexed PNG whose pixel values are the colour numbers, with the
// standard 16-colour palette; false (with `error` set) when it cannot be made.
bool EncodePng(const platform::Screen& screen, std::string& bytes, std::string& error);

// Writes a dump file: `bytes` replace the file at `path` whole (never left half-written
// at its name). Returns false, with `error` ("cannot write PATH: no such folder (PATH
// NOT FOUND 76)"), when it cannot.
bool WriteDumpFile(const std::string& path, std::string_view bytes, std::string& error);

// EncodePng, then WriteDumpFile.
bool WritePng(const platform::Screen& screen, const std::string& path, std::string& error);

// The standard 16 PC colours as 0xRRGGBB.
using platform::kPcPalette;

}  // namespace wordloom::headless
