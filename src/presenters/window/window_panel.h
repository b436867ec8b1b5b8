// The assistant's panel beside the picture in the window: where picture and panel go, the
// panel's glyphs (code page 437, 8 x 14) as colour numbers, and which line a click is on.
// Knows nothing of SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "presenters/window/window_layout.h"
#include "view/board_view.h"

namespace wordloom::window {

// The panel is at least view::kLeastPanelColumns glyphs wide.
inline constexpr int kPanelGlyphWidth = 8;
inline constexpr int kPanelGlyphHeight = 14;

struct PanelLayout {
  // The picture, as LayOutPicture lays it out in the room the panel leaves.
  PictureLayout picture;
  // The panel's glyphs: `columns` x `rows` of them fill `target`. Each glyph pixel is as
  // large as a pixel of the working-mode picture; the glyphs are first enlarged `factor`
  // times, as that picture is, then drawn into `target`.
  PixelRect target;
  int columns = 0;
  int rows = 0;
  int factor = 1;
  friend bool operator==(const PanelLayout&, const PanelLayout&) = default;
};

// Picture and panel side by side in an output of output_width x output_height pixels,
// centred together. The picture keeps its rules (the shape, the whole enlargement) in the
// share of the width that a picture of 320 x 200 takes beside view::kLeastPanelColumns glyphs at its
// own scale; the panel takes what is left of the width beside it and the height below
// its top. A picture of another size (the document mode) lies where that picture would.
PanelLayout LayOutWithPanel(int picture_width, int picture_height, int output_width, int output_height,
                            PixelShape shape);

// The panel never costs the picture its size: false when, beside the panel, the picture
// of picture_width x picture_height would be drawn smaller than that (the panel then
// yields until the window has room again).
inline bool PanelLeavesPictureWhole(const PanelLayout& layout, int picture_width, int picture_height) {
  return layout.picture.target.width >= picture_width && layout.picture.target.height >= picture_height;
}

// The text cell (row, column, 0-based, of a grid of `columns` x `rows`) under output pixel
// (x, y) of a picture laid out as `picture`; false outside it.
bool TextCellAt(const PictureLayout& picture, int columns, int rows, int x, int y, int& row, int& column);

// The window to open for the working picture and the panel on a display of the given
// usable size: as InitialWindowSize, with the panel's width added.
WindowSize InitialWindowSizeWithPanel(int display_width, int display_height, PixelShape shape);

// The panel's pixels, columns * 8 wide and rows * 14 high, as colour numbers: each line's
// glyphs in their colours, 0 elsewhere.
std::vector<std::uint8_t> DrawPanelPixels(const std::vector<view::PanelLine>& lines, int columns, int rows);

// The line (0-based) under output pixel (x, y), or -1 outside the panel.
int PanelRowAt(const PanelLayout& layout, int x, int y);

}  // namespace wordloom::window
