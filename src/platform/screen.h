// The PC's graphics picture: a grid of colour numbers with a text grid laid over it.
#pragma once

#include <cstdint>
#include <vector>

namespace wordloom::platform {

// The two PC video modes the program uses: 0Dh for all its work, 10h for documents.
enum class VideoMode { kWorking, kDocument };

struct ModeGeometry {
  int width;        // pixels
  int height;       // pixels
  int columns;      // text columns
  int rows;         // text rows
  int cell_height;  // pixels per text row; a cell is always 8 pixels wide
};

inline constexpr int kCellWidth = 8;
inline constexpr int kTextRows = 25;

const ModeGeometry& GeometryOf(VideoMode mode);

// The picture and the small amount of adapter state that goes with it (the colour that
// number 0 is shown in, the text cursor and colour the console writes with). Everything
// the console layer draws ends up here; presenters only read it.
class Screen {
 public:
  Screen();

  // A real mode switch: every pixel 0, text colour 15, background 0, cursor at 1,1.
  void SelectMode(VideoMode mode);

  VideoMode mode() const { return mode_; }
  const ModeGeometry& geometry() const { return *geometry_; }

  std::uint8_t Pixel(int x, int y) const;
  // Pixels outside the picture are ignored.
  void SetPixel(int x, int y, std::uint8_t colour);

  // Sets every pixel of text rows first..last (1-based, inclusive) to 0.
  void ClearTextRows(int first, int last);
  // Moves the pixels of text rows first+1..last up by one text row; row `last` becomes 0.
  void ScrollTextRowsUp(int first, int last);
  // Draws glyph `code` into the cell at (row, column), 1-based: glyph pixels take
  // `colour`, every other pixel of the cell 0.
  void DrawGlyph(int row, int column, std::uint8_t code, std::uint8_t colour);

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  int background() const { return background_; }
  void SetBackground(int colour);

  // Text state kept with the picture, as the PC's BIOS keeps the cursor with the adapter.
  int text_colour = 15;
  int cursor_row = 1;
  int cursor_column = 1;

  // Grows with every change to what the picture shows; presenters compare it to skip
  // redrawing an unchanged picture.
  std::uint64_t generation() const { return generation_; }

 private:
  VideoMode mode_ = VideoMode::kWorking;
  const ModeGeometry* geometry_;
  std::vector<std::uint8_t> pixels_;
  int background_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace wordloom::platform
