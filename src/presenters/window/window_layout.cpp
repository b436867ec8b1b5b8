/*
 * Integer arithmetic that fits a picture into an output area and turns colour numbers into 32-bit
 * pixels. LayOutPicture picks a whole repeat factor and a target rectangle; ExpandColourNumbers
 * writes pixels at such a factor, and scaling them to the target is left to whoever draws them. No
 * state is kept between calls, and `out` must already have room for the enlarged picture.
 */
#include "presenters/window/window_layout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/palette.h"

namespace wordloom::window {

namespace {

PixelRect Centred(int width, int height, int output_width, int output_height) {
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

// The largest rectangle of shape aspect_width : aspect_height inside the output.
PixelRect Fit(int aspect_width, int aspect_height, int output_width, int output_height) {
  // Full width is tried first, full height only when that is too tall: 4:3 in 1000 x 600 gives
  // height 750, so the result becomes 800 x 600 at x = 100.
  int width = output_width;
  int height = output_width * aspect_height / aspect_width;
  if (height > output_height) {
    height = output_height;
    width = output_height * aspect_width / aspect_height;
  }
  return Centred(std::max(width, 1), std::max(height, 1), output_width, output_height);
}

}  // namespace

PictureLayout LayOutPicture(int picture_width, int picture_height, int output_width, int output_height,
                            PixelShape shape) {
  if (output_width <= 0 || output_height <= 0) return {1, {0, 0, 0, 0}};
  if (shape == PixelShape::kSquare) {
    const int factor = std::min(output_width / picture_width, output_height / picture_height);
    if (factor >= 1) {
      return {factor, Centred(picture_width * factor, picture_height * factor, output_width, output_height)};
    }
    // A window smaller than the picture: shrink it, keeping its shape.
    return {1, Fit(picture_width, picture_height, output_width, output_height)};
  }
  const PixelRect target = Fit(4, 3, output_width, output_height);
  auto rounded_up = [](int a, int b) { return (a + b - 1) / b; };
  // A 1280 x 960 target for 320 x 200 needs 4 across and 4.8, rounded up to 5, down; the larger,
  // 5, covers both.
  const int reach = std::max(rounded_up(target.width, picture_width), rounded_up(target.height, picture_height));
  // When this limit wins, the factor falls short of the target and the last step enlarges instead.
  const int limit = std::min(kMaxEnlargedSize / picture_width, kMaxEnlargedSize / picture_height);
  return {std::max(1, std::min(reach, limit)), target};
}

WindowSize InitialWindowSize(int picture_width, int picture_height, int display_width, int display_height,
                             PixelShape shape) {
  const int room_width = display_width * 9 / 10;
  const int room_height = display_height * 9 / 10;
  auto size_at = [&](int factor) {
    const int width = picture_width * factor;
    return WindowSize{width, shape == PixelShape::kSquare ? picture_height * factor : width * 3 / 4};
  };
  // Factor 1 is taken unchecked, so a tiny display still gets the whole picture. For 320 x 200 in
  // 4:3 on 1920 x 1080 the room is 1728 x 972 and factor 4 gives 1280 x 960.
  int factor = 1;
  while (size_at(factor + 1).width <= room_width && size_at(factor + 1).height <= room_height) {
    ++factor;
  }
  return size_at(factor);
}

void ExpandColourNumbers(const std::uint8_t* pixels, int width, int height, int factor, std::uint32_t* out,
                         int pitch_pixels, int background) {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | platform::kPcPalette[i];
  argb[0] = 0xFF000000u | platform::kPcPalette[static_cast<std::size_t>(background & 15)];
  const auto row_bytes = static_cast<std::size_t>(width * factor) * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* first = out + static_cast<std::ptrdiff_t>(y) * factor * pitch_pixels;
    std::uint32_t* pixel = first;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = argb[*pixels++ & 15];
      for (int i = 0; i < factor; ++i) *pixel++ = colour;
    }
    // Each enlarged row is built once, then copied; `pitch_pixels` may exceed the row's own width.
    for (int copy = 1; copy < factor; ++copy) {
      std::memcpy(first + static_cast<std::ptrdiff_t>(copy) * pitch_pixels, first, row_bytes);
    }
  }
}

void ExpandPicture(const platform::Screen& screen, int factor, std::uint32_t* out, int pitch_pixels) {
  const auto& geometry = screen.geometry();
  ExpandColourNumbers(screen.pixels().data(), geometry.width, geometry.height, factor, out, pitch_pixels,
                      screen.background());
}

}  // namespace wordloom::window
