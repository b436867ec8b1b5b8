/*
 * Turns the pixels of one text cell back into a character code and a colour. ReadCell packs the
 * lit pixels into a string of row bytes and looks it up among the glyphs of the current video
 * mode, packed the same way. It tries the whole cell first, then the cell without its last row and
 * column. The glyph tables are indexed once, at the first call, and shared by later reads.
 */
#include "platform/cell_reader.h"

#include <array>
#include <string>
#include <unordered_map>

#include "platform/glyphs.h"

namespace wordloom::platform {

namespace {

// Glyph shapes as strings of row bytes; `trim` drops the last pixel row and column.
template <std::size_t kHeight>
std::string ShapeKey(const std::array<std::uint8_t, kHeight>& rows, bool trim) {
  std::string key;
  const std::size_t height = trim ? kHeight - 1 : kHeight;
  for (std::size_t r = 0; r < height; ++r) {
    key.push_back(static_cast<char>(trim ? (rows[r] & 0xFE) : rows[r]));
  }
  return key;
}

struct ShapeIndex {
  std::unordered_map<std::string, std::uint8_t> exact;
  std::unordered_map<std::string, std::uint8_t> trimmed;
};

template <typename Glyphs>
ShapeIndex BuildIndex(const Glyphs& glyphs) {
  ShapeIndex index;
  auto add = [&](int code) {
    const auto& glyph = glyphs[static_cast<std::size_t>(code)];
    index.exact.emplace(ShapeKey(glyph, false), static_cast<std::uint8_t>(code));
    index.trimmed.emplace(ShapeKey(glyph, true), static_cast<std::uint8_t>(code));
  };
  // Insertion order is preference order: emplace keeps the first code of a shape.
  for (int code = 32; code <= 126; ++code) add(code);
  // Codes outside 32 to 126 come later, so they gain an entry only for a shape that no printable
  // code has.
  for (int code = 0; code < 32; ++code) add(code);
  for (int code = 127; code <= 255; ++code) add(code);
  return index;
}

const ShapeIndex& IndexFor(VideoMode mode) {
  static const ShapeIndex working = BuildIndex(WorkingModeGlyphs());
  static const ShapeIndex document = BuildIndex(DocumentModeGlyphs());
  return mode == VideoMode::kWorking ? working : document;
}

// The shape of the cell's pixels in one colour, or false when two colours appear.
bool CellShape(const Screen& screen, int x0, int y0, int height, bool trim, std::string& key, std::uint8_t& colour) {
  // Reset on each call, because a full pass that failed may leave part of a key and a colour
  // behind.
  key.clear();
  colour = 0;
  const int rows = trim ? height - 1 : height;
  const int columns = trim ? kCellWidth - 1 : kCellWidth;
  const int width = screen.geometry().width;
  const std::uint8_t* cell = screen.RowPixels(y0 / height + 1) + x0;
  for (int dy = 0; dy < rows; ++dy) {
    std::uint8_t bits = 0;
    for (int dx = 0; dx < columns; ++dx) {
      const std::uint8_t pixel = cell[dy * width + dx];
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) return false;
      colour = pixel;
      // The leftmost pixel goes to the top bit (dx 2 sets 20h), the layout of the glyph rows, so
      // that the keys can be compared.
      bits = static_cast<std::uint8_t>(bits | (0x80 >> dx));
    }
    key.push_back(static_cast<char>(bits));
  }
  return true;
}

// A blank glyph reads as a blank cell whatever lines run along its edges.
CellReading FromCode(std::uint8_t code, std::uint8_t colour) {
  // Colour 0 comes here only from the trimmed pass, when what is lit lies wholly in the last row
  // or column.
  if (colour == 0) return CellReading{CellReading::Kind::kBlank, ' ', 0};
  return CellReading{CellReading::Kind::kCharacter, code, colour};
}

}  // namespace

CellReading ReadCell(const Screen& screen, int row, int column) {
  const int height = screen.geometry().cell_height;
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * height;
  const ShapeIndex& index = IndexFor(screen.mode());
  std::string key;
  std::uint8_t colour = 0;

  if (CellShape(screen, x0, y0, height, false, key, colour)) {
    if (colour == 0) return CellReading{};
    if (auto found = index.exact.find(key); found != index.exact.end()) return FromCode(found->second, colour);
  }
  // A frame line in a second colour along the bottom fails the full pass but is not looked at
  // here.
  if (CellShape(screen, x0, y0, height, true, key, colour)) {
    if (auto found = index.trimmed.find(key); found != index.trimmed.end()) return FromCode(found->second, colour);
  }
  return CellReading{CellReading::Kind::kUnknown, '?', 0};
}

}  // namespace wordloom::platform
