#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/glyphs.h"

namespace wordloom::platform {

namespace {
constexpr ModeGeometry kWorkingGeometry{320, 200, 40, kTextRows, 8};
constexpr ModeGeometry kDocumentGeometry{640, 350, 80, kTextRows, 14};
}  // namespace

const ModeGeometry& GeometryOf(VideoMode mode) {
  return mode == VideoMode::kWorking ? kWorkingGeometry : kDocumentGeometry;
}

Screen::Screen() : geometry_(&kWorkingGeometry) {
  pixels_.assign(static_cast<std::size_t>(geometry_->width * geometry_->height), 0);
}

void Screen::SelectMode(VideoMode mode) {
  mode_ = mode;
  geometry_ = &GeometryOf(mode);
  pixels_.assign(static_cast<std::size_t>(geometry_->width * geometry_->height), 0);
  text_colour = 15;
  background_ = 0;
  cursor_row = 1;
  cursor_column = 1;
  ++generation_;
}

std::uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= geometry_->width || y >= geometry_->height) return 0;
  return pixels_[static_cast<std::size_t>(y * geometry_->width + x)];
}

void Screen::SetPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= geometry_->width || y >= geometry_->height) return;
  auto& pixel = pixels_[static_cast<std::size_t>(y * geometry_->width + x)];
  if (pixel != colour) {
    pixel = colour;
    ++generation_;
  }
}

void Screen::ClearTextRows(int first, int last) {
  const int row_bytes = geometry_->width * geometry_->cell_height;
  auto begin = pixels_.begin() + (first - 1) * row_bytes;
  auto end = pixels_.begin() + last * row_bytes;
  std::fill(begin, end, std::uint8_t{0});
  ++generation_;
}

void Screen::ScrollTextRowsUp(int first, int last) {
  const int row_bytes = geometry_->width * geometry_->cell_height;
  std::uint8_t* base = pixels_.data();
  std::memmove(base + (first - 1) * row_bytes, base + first * row_bytes,
               static_cast<std::size_t>((last - first) * row_bytes));
  std::fill(base + (last - 1) * row_bytes, base + last * row_bytes, std::uint8_t{0});
  ++generation_;
}

namespace {
// For each glyph row byte, the 8 pixels it stands for as 0xFF (set) or 0x00 bytes, left
// pixel first in memory, so that a row is drawn as one 8-byte store.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned dx = 0; dx < 8; ++dx) {
      if (bits & (0x80u >> dx)) mask |= std::uint64_t{0xFF} << (8 * dx);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> kRowMasks = MakeRowMasks();
static_assert(std::endian::native == std::endian::little, "row masks assume little-endian bytes");
}  // namespace

void Screen::DrawGlyph(int row, int column, std::uint8_t code, std::uint8_t colour) {
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * geometry_->cell_height;
  const int height = geometry_->cell_height;
  const int width = geometry_->width;
  const std::uint8_t* bits = mode_ == VideoMode::kWorking ? WorkingModeGlyphs()[code].data()
                                                          : DocumentModeGlyphs()[code].data();
  const std::uint64_t colour_bytes = std::uint64_t{colour} * 0x0101010101010101ull;
  std::uint8_t* line = pixels_.data() + y0 * width + x0;
  for (int dy = 0; dy < height; ++dy, line += width) {
    const std::uint64_t row_pixels = kRowMasks[bits[dy]] & colour_bytes;
    std::memcpy(line, &row_pixels, sizeof row_pixels);
  }
  ++generation_;
}

void Screen::SetBackground(int colour) {
  if (background_ != colour) {
    background_ = colour;
    ++generation_;
  }
}

}  // namespace wordloom::platform
