/*
 * Turns a screen into two forms of dump and writes dumps to disk. The text form reads each cell
 * back from the picture through ReadCell, while the PNG form copies the pixel bytes unchanged and
 * lets the palette give them colour. Encoding happens wholly in memory, with libpng's output
 * gathered in a string, and the file is replaced only once the bytes are complete. Failures come
 * back as false with a message in `error`.
 */
#include "presenters/headless/dump.h"

#include <png.h>

#include <utility>
#include <vector>

#include "hostfs/host_files.h"

#include "platform/cell_reader.h"
#include "platform/cp437.h"

namespace wordloom::headless {

std::string TextDump(const platform::Screen& screen, int bells) {
  const auto& geometry = screen.geometry();
  std::string out = "mode " + std::to_string(geometry.width) + "x" + std::to_string(geometry.height) + " cursor " +
                    std::to_string(screen.cursor_row) + "," + std::to_string(screen.cursor_column) + " colour " +
                    std::to_string(screen.text_colour) + " background " + std::to_string(screen.background()) +
                    " bells " + std::to_string(bells) + "\n";
  // Gathered beside the characters so that one pass over the cells fills both grids, and appended
  // after them at the end.
  std::string colours;
  for (int row = 1; row <= geometry.rows; ++row) {
    for (int column = 1; column <= geometry.columns; ++column) {
      const auto cell = platform::ReadCell(screen, row, column);
      switch (cell.kind) {
        case platform::CellReading::Kind::kBlank:
          out += ' ';
          colours += '.';
          break;
        case platform::CellReading::Kind::kUnknown:
          // A cell that matches no glyph gives '?' in both grids; a real question mark has a hex
          // digit in the colour grid, which tells the two apart.
          out += '?';
          colours += '?';
          break;
        case platform::CellReading::Kind::kCharacter:
          platform::AppendUtf8(out, platform::Cp437ToUnicode(cell.code));
          colours += "0123456789abcdef"[cell.colour & 15];
          break;
      }
    }
    out += '\n';
    colours += '\n';
  }
  return out + "\n" + colours;
}

namespace {

// libpng's output: appended to the string given as its output.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    png_error(png, "out of memory");  // leaves by libpng's jump, never through its frames
  }
}

// Passing null instead would make libpng install its own flush, which treats the output pointer as
// a FILE*.
void NothingToFlush(png_structp) {}

}  // namespace

bool EncodePng(const platform::Screen& screen, std::string& bytes, std::string& error) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory for the PNG";
    return false;
  }
  // A libpng error in any later call jumps back here with a non-zero value, so this one branch
  // frees both structs for all of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot make the PNG";
    return false;
  }
  const auto& geometry = screen.geometry();
  png_set_write_fn(png, &out, AppendToBytes, NothingToFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(geometry.width), static_cast<png_uint_32>(geometry.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // The narrowing casts keep the low byte: 0xAA5500 gives 0xAA, then 0xAA55 cut to 0x55, then
    // 0x00.
    palette[i].red = static_cast<png_byte>(kPcPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPcPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPcPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  const auto& pixels = screen.pixels();
  for (int y = 0; y < geometry.height; ++y) {
    // At 8 bits a pixel, a row of the picture is already a PNG row; with width 320, row 2 starts
    // at byte 640.
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y * geometry.width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Handed over only now, so a failed encoding leaves the caller's `bytes` as they were.
  bytes = std::move(out);
  return true;
}

bool WriteDumpFile(const std::string& path, std::string_view bytes, std::string& error) {
  hostfs::ReplaceOptions options;
  // A dump is made again by running its script again: not worth a flush to the disk.
  options.sync = false;
  if (const int number = hostfs::ReplaceFile(path, bytes, options)) {
    error = "cannot write " + hostfs::PathErrorLine(path, number);
    return false;
  }
  return true;
}

bool WritePng(const platform::Screen& screen, const std::string& path, std::string& error) {
  std::string bytes;
  // When encoding fails the file at `path` is not touched, and `error` keeps the encoder's
  // message.
  return EncodePng(screen, bytes, error) && WriteDumpFile(path, bytes, error);
}

}  // namespace wordloom::headless
