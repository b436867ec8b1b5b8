/*
 * Places the picture and a text panel side by side, draws the panel's text as colour numbers, and
 * maps window positions back to text cells. The layout is worked out from a fixed 320 x 200 frame,
 * so the panel's place does not depend on the size of the picture being shown. The rows and
 * columns chosen there are meant for DrawPanelPixels, and PanelRowAt needs the same layout to find
 * the row under a point.
 */
#include "presenters/window/window_panel.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/glyphs.h"
#include "platform/palette.h"

namespace wordloom::window {

namespace {
constexpr int kWorkingWidth = 320;
constexpr int kWorkingHeight = 200;
constexpr int kPanelWidth = view::kLeastPanelColumns * kPanelGlyphWidth;  // in working-mode pixels
}  // namespace

PanelLayout LayOutWithPanel(int picture_width, int picture_height, int output_width, int output_height,
                            PixelShape shape) {
  PanelLayout layout;
  if (output_width <= 0 || output_height <= 0) {
    layout.picture = {1, {0, 0, 0, 0}};
    return layout;
  }
  // The output is shared in the ratio of the two widths, so the panel at its least width still
  // fits once the picture has grown.
  const int room = output_width * kWorkingWidth / (kWorkingWidth + kPanelWidth);
  const PictureLayout working = LayOutPicture(kWorkingWidth, kWorkingHeight, room, output_height, shape);
  const PixelRect& frame = working.target;  // where the working picture lies
  const int panel_width = kPanelWidth * frame.width / kWorkingWidth;
  const int left = std::max(0, (output_width - frame.width - panel_width) / 2);

  layout.picture = LayOutPicture(picture_width, picture_height, room, output_height, shape);
  // The picture was centred within `room` alone; this centres it across the working frame instead,
  // while its y stays as laid out.
  layout.picture.target.x = left + (frame.width - layout.picture.target.width) / 2;

  // A glyph is 8 x 14 working-mode pixels.
  const auto glyph_width = static_cast<long long>(kPanelGlyphWidth) * frame.width;     // / 320
  // Both glyph sizes stay multiplied by 320 or 200 until the final division, so rounding does not
  // build up from glyph to glyph.
  const auto glyph_height = static_cast<long long>(kPanelGlyphHeight) * frame.height;  // / 200
  layout.target.x = left + frame.width;
  layout.target.y = frame.y;
  // Taking `left` off again keeps a right margin equal to the left one.
  const long long free_width = output_width - layout.target.x - left;
  layout.columns = std::max<int>(view::kLeastPanelColumns,
                                 static_cast<int>(free_width * kWorkingWidth / std::max(1LL, glyph_width)));
  // Rows run from the frame's top to the bottom of the output, past the frame itself. With a frame
  // 600 high at y = 50 in an output 700 high, 650 * 200 / 8400 gives 15 rows, 630 pixels in all.
  layout.rows = std::max<int>(1,
                              static_cast<int>((output_height - frame.y) * static_cast<long long>(kWorkingHeight) /
                                               std::max(1LL, glyph_height)));
  layout.target.width = static_cast<int>(layout.columns * glyph_width / kWorkingWidth);
  layout.target.height = static_cast<int>(layout.rows * glyph_height / kWorkingHeight);
  layout.factor = working.factor;
  // The enlarged glyphs stay within what a graphics card's texture may hold.
  const int limit = std::max(1, std::min(kMaxEnlargedSize / (layout.columns * kPanelGlyphWidth),
                                         kMaxEnlargedSize / (layout.rows * kPanelGlyphHeight)));
  layout.factor = std::min(layout.factor, limit);
  return layout;
}

WindowSize InitialWindowSizeWithPanel(int display_width, int display_height, PixelShape shape) {
  // The picture's size leaves room for the panel's width within the display.
  const int share = display_width * kWorkingWidth / (kWorkingWidth + kPanelWidth);
  // Sized against the picture's share only; the panel's width is added afterwards in proportion to
  // the enlarged picture.
  WindowSize size = InitialWindowSize(kWorkingWidth, kWorkingHeight, share, display_height, shape);
  size.width += kPanelWidth * size.width / kWorkingWidth;
  return size;
}

std::vector<std::uint8_t> DrawPanelPixels(const std::vector<view::PanelLine>& lines, int columns, int rows) {
  const int width = columns * kPanelGlyphWidth;
  // One byte per pixel with no padding between rows, the form ExpandColourNumbers reads. Cells
  // without text stay 0, and text beyond the given rows or columns is cut off.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * rows * kPanelGlyphHeight), 0);
  const auto& glyphs = platform::DocumentModeGlyphs();
  for (int row = 0; row < rows && row < static_cast<int>(lines.size()); ++row) {
    const auto& line = lines[static_cast<std::size_t>(row)];
    for (int column = 0; column < columns && column < static_cast<int>(line.text.size()); ++column) {
      const auto i = static_cast<std::size_t>(column);
      // The cast keeps characters above 127 from becoming negative indexes.
      const auto& glyph = glyphs[static_cast<unsigned char>(line.text[i])];
      const std::uint8_t colour = line.ColourAt(i);
      for (int y = 0; y < kPanelGlyphHeight; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        std::uint8_t* out =
            &pixels[static_cast<std::size_t>((row * kPanelGlyphHeight + y) * width + column * kPanelGlyphWidth)];
        for (int x = 0; x < kPanelGlyphWidth; ++x) {
          // The top bit is the leftmost pixel: 0xC0 colours x = 0 and x = 1.
          if (bits & (0x80 >> x)) out[x] = colour;
        }
      }
    }
  }
  return pixels;
}

bool TextCellAt(const PictureLayout& picture, int columns, int rows, int x, int y, int& row, int& column) {
  const PixelRect& target = picture.target;
  // Right and bottom edges are excluded, so the results stay below `columns` and `rows`: with 80
  // columns over 960 pixels, offset 959 gives column 79. On failure `row` and `column` are left
  // untouched.
  if (target.width <= 0 || target.height <= 0 || x < target.x || y < target.y || x >= target.x + target.width ||
      y >= target.y + target.height) {
    return false;
  }
  column = (x - target.x) * columns / target.width;
  row = (y - target.y) * rows / target.height;
  return true;
}

// Returns -1 outside the panel. The row counts what fits, so it can lie below the last line of
// text.
int PanelRowAt(const PanelLayout& layout, int x, int y) {
  const PixelRect& t = layout.target;
  if (x < t.x || x >= t.x + t.width || y < t.y || y >= t.y + t.height || t.height <= 0) return -1;
  return static_cast<int>(static_cast<long long>(y - t.y) * layout.rows / t.height);
}

}  // namespace wordloom::window
