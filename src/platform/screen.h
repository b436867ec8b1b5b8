// The PC's graphics picture: a grid of colour numbers with a text grid laid over it.
//
// A text row that holds nothing but glyphs is kept as its characters and colours; its
// pixels are drawn from them only when someone reads them (Pixel, RowPixels, pixels).
// Scrolling moves rows, not pixels. Every reader sees exactly the pixels the PC would
// show; only the cost differs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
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
inline constexpr int kMaxTextColumns = 80;

const ModeGeometry& GeometryOf(VideoMode mode);

// The picture and the small amount of adapter state that goes with it (the colour that
// number 0 is shown in, the text cursor and colour the console writes with). Everything
// the console layer draws ends up here; presenters only read it.
class Screen {
 public:
  Screen();
  // Copies hold the same picture; the rows are copied as they are kept.
  Screen(const Screen&) = default;
  Screen& operator=(const Screen&) = default;

  // A real mode switch: every pixel 0, text colour 15, background 0, cursor at 1,1.
  void SelectMode(VideoMode mode);

  VideoMode mode() const { return mode_; }
  const ModeGeometry& geometry() const { return *geometry_; }

  // Pixels outside the picture read as 0.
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
  // DrawGlyph for each code of `codes` from (row, column) on along the row; the codes
  // must fit in the row.
  void DrawGlyphs(int row, int column, std::string_view codes, std::uint8_t colour);

  // The pixels of text row `row` (1-based): cell_height lines of `width` pixels. Valid
  // until the picture next changes or pixels() is called.
  const std::uint8_t* RowPixels(int row) const;
  // The whole picture, line by line. Valid until the picture next changes.
  const std::vector<std::uint8_t>& pixels() const;

  // A text row that holds nothing but glyphs: its characters and colours, one per text
  // column of the mode. Its pixels are exactly those glyphs in those colours (colour 0
  // draws nothing).
  struct TextRow {
    const std::uint8_t* codes;
    const std::uint8_t* colours;
  };
  // Row `row` (1-based) as text, when it holds nothing but glyphs; else nothing. Valid
  // until the picture next changes. Draws no pixels.
  std::optional<TextRow> TextRowOf(int row) const {
    const Row& kept = slots_[static_cast<std::size_t>(slot_of_row_[static_cast<std::size_t>(row - 1)])];
    if (!kept.text) return std::nullopt;
    return TextRow{kept.codes.data(), kept.colours.data()};
  }

  int background() const { return background_; }
  void SetBackground(int colour);

  // Text state kept with the picture, as the PC's BIOS keeps the cursor with the adapter.
  int text_colour = 15;
  int cursor_row = 1;
  int cursor_column = 1;

  // Grows with every change to what the picture shows (drawing the same pixels again is
  // no change); presenters compare it to skip redrawing an unchanged picture.
  std::uint64_t generation() const { return generation_; }
  // The generation at which text row `row`, or the cell at (row, column) of it (both
  // 1-based), last changed what it shows: a reader that saw generation G needs to look
  // again only at the rows and cells changed after G. A change may be counted where the
  // pixels came out the same (a scroll, a clear, a new mode count every cell of their
  // rows), never missed.
  // Which picture this is: a new picture, a copy, or one assigned over has a lineage of its
  // own, so that generations and changes are compared only within one lineage.
  std::uint64_t lineage() const { return lineage_.id; }
  std::uint64_t RowChanged(int row) const { return row_changed_[static_cast<std::size_t>(row - 1)]; }
  std::uint64_t CellChanged(int row, int column) const {
    const auto r = static_cast<std::size_t>(row - 1);
    return std::max(cell_changed_[r][static_cast<std::size_t>(column - 1)], whole_row_changed_[r]);
  }

 private:
  // One text row's storage. A row kept as text has the glyphs of `codes` in `colours`
  // for pixels, those of columns undrawn_from..undrawn_to-1 not yet drawn into the slot.
  struct Row {
    bool text = true;
    int undrawn_from = 0;
    int undrawn_to = 0;
    std::array<std::uint8_t, kMaxTextColumns> codes{};
    std::array<std::uint8_t, kMaxTextColumns> colours{};
  };

  int RowBytes() const { return geometry_->width * geometry_->cell_height; }
  std::uint8_t* SlotPixels(int slot) const;
  // Row `row` (1-based) with its glyphs drawn.
  int DrawnSlot(int row) const;
  void DrawSlot(int slot) const;
  // Returns whether any pixel of the cell changed.
  bool DrawGlyphPixels(int slot, int column, std::uint8_t code, std::uint8_t colour) const;
  // A change to the cell at (row, column), 1-based, or to every cell of a row.
  void CellChangedNow(int row, int column);
  void RowChangedNow(int row);
  void BlankRow(int row);
  // Puts the slots back in the order of the rows, so that pixels_ is the picture.
  void PutSlotsInOrder() const;

  VideoMode mode_ = VideoMode::kWorking;
  const ModeGeometry* geometry_;
  // The slot that holds each text row; scrolling reorders it.
  mutable std::array<int, kTextRows> slot_of_row_{};
  mutable std::array<Row, kTextRows> slots_;
  mutable std::vector<std::uint8_t> pixels_;  // kTextRows slots of RowBytes()
  struct Lineage {
    static std::uint64_t Next();
    std::uint64_t id = Next();
    Lineage() = default;
    Lineage(const Lineage&) : id(Next()) {}
    Lineage& operator=(const Lineage&) {
      id = Next();
      return *this;
    }
  };
  int background_ = 0;
  std::uint64_t generation_ = 0;
  Lineage lineage_;
  // By row, not slot: the generation of each row's and each cell's last change.
  std::array<std::uint64_t, kTextRows> row_changed_{};
  std::array<std::array<std::uint64_t, kMaxTextColumns>, kTextRows> cell_changed_{};
  // A change of a whole row (a scroll, a clear) is kept once for the row rather than in
  // each of its cells: a long text scrolls the rows many times a frame.
  std::array<std::uint64_t, kTextRows> whole_row_changed_{};
};

}  // namespace wordloom::platform
