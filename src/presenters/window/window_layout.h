// Where the PC picture goes in the window: the arithmetic of scaling it up crisply.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace wordloom::window {

// kPcScreen shows the picture in the 4:3 shape of the PC's monitor, whatever its pixel
// count (320 x 200 pixels are 1.2 times as tall as wide there); kSquare keeps each PC
// pixel square and every one the same whole number of window pixels.
enum class PixelShape { kPcScreen, kSquare };

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The picture is first enlarged `factor` times in each direction by repeating pixels,
// then drawn into `target`. With kSquare the target is exactly that enlargement (while
// the window can hold it), so nothing is filtered. With kPcScreen the factor is the
// smallest that reaches the target both ways, so that the last, filtered step only
// shrinks: it blends two PC pixels only within half an enlarged pixel of their border,
// and every window pixel that lies wholly inside one PC pixel shows its colour exactly.
inline constexpr int kMaxEnlargedSize = 4096;

struct PictureLayout {
  int factor = 1;
  PixelRect target;
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// Lays a picture of picture_width x picture_height out in an output of
// output_width x output_height pixels: as large as fits, centred. The enlargement stays
// within kMaxEnlargedSize pixels each way (a common limit of graphics cards' textures).
PictureLayout LayOutPicture(int picture_width, int picture_height, int output_width, int output_height,
                            PixelShape shape);

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The smallest the window may be made: the working picture at its own size in the 4:3
// shape of the PC's monitor.
inline constexpr WindowSize kMinimumWindowSize{320, 240};

// The window to open for a picture on a display of the given usable size: the largest
// whole enlargement of the picture, in the chosen shape, that takes at most nine tenths
// of the display each way; never smaller than the picture itself.
WindowSize InitialWindowSize(int picture_width, int picture_height, int display_width, int display_height,
                             PixelShape shape);

// Writes `width` x `height` colour numbers enlarged `factor` times as 0xAARRGGBB pixels
// into `out`, whose rows are `pitch_pixels` apart; colour number 0 is shown in PC colour
// `background` (black unless given).
void ExpandColourNumbers(const std::uint8_t* pixels, int width, int height, int factor, std::uint32_t* out,
                         int pitch_pixels, int background = 0);

// ExpandColourNumbers for the picture: colour number 0 is shown in the screen's background
// colour.
void ExpandPicture(const platform::Screen& screen, int factor, std::uint32_t* out, int pitch_pixels);

}  // namespace wordloom::window
