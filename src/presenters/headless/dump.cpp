#include "presenters/headless/dump.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/cell_reader.h"
#include "platform/cp437.h"

namespace wordloom::headless {

std::string TextDump(const platform::Screen& screen, int bells) {
  const auto& geometry = screen.geometry();
  std::string out = "mode " + std::to_string(geometry.width) + "x" + std::to_string(geometry.height) +
                    " cursor " + std::to_string(screen.cursor_row) + "," +
                    std::to_string(screen.cursor_column) + " colour " +
                    std::to_string(screen.text_colour) + " background " +
                    std::to_string(screen.background()) + " bells " + std::to_string(bells) + "\n";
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

bool WritePng(const platform::Screen& screen, const std::string& path, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory for the PNG";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "failed writing " + path;
    return false;
  }
  const auto& geometry = screen.geometry();
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(geometry.width), static_cast<png_uint_32>(geometry.height),
               8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPcPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPcPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPcPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  const auto& pixels = screen.pixels();
  for (int y = 0; y < geometry.height; ++y) {
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y * geometry.width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace wordloom::headless
