/*
 * Keeps the picture as 25 row slots reached through slot_of_row_, so that a scroll only reorders
 * indices. Writing text updates a slot's codes and colours and widens its undrawn span; reading
 * pixels goes through DrawnSlot, which draws that span first, so even const readers may write to
 * the mutable storage. SetPixel turns a row into plain pixels until it is blanked or the mode is
 * selected again. Changes raise generation_ before stamping rows or cells with it, so that the
 * stamps carry the new number.
 */
#include "platform/screen.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <numeric>

#include "platform/glyphs.h"

namespace wordloom::platform {

namespace {
constexpr ModeGeometry kWorkingGeometry{320, 200, 40, kTextRows, 8};
constexpr ModeGeometry kDocumentGeometry{640, 350, 80, kTextRows, 14};

// For each glyph row byte, the 8 pixels it stands for as 0xFF (set) or 0x00 bytes, left
// pixel first in memory, so that a row is drawn as one 8-byte store.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned dx = 0; dx < 8; ++dx) {
      // Bit 0x80 gives dx 0 and fills the lowest byte, which is first in memory and so the
      // leftmost pixel; bit 0x01 fills the highest byte.
      if (bits & (0x80u >> dx)) mask |= std::uint64_t{0xFF} << (8 * dx);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> kRowMasks = MakeRowMasks();
static_assert(std::endian::native == std::endian::little, "row masks assume little-endian bytes");
}  // namespace

const ModeGeometry& GeometryOf(VideoMode mode) {
  return mode == VideoMode::kWorking ? kWorkingGeometry : kDocumentGeometry;
}

std::uint64_t Screen::Lineage::Next() {
  // One counter serves all screens of the process. Relaxed order is enough because the ids need
  // only be distinct.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Screen::Screen() : geometry_(&kWorkingGeometry) { SelectMode(VideoMode::kWorking); }

void Screen::SelectMode(VideoMode mode) {
  mode_ = mode;
  geometry_ = &GeometryOf(mode);
  // RowBytes reads geometry_, so the geometry must be set first. The working mode takes 320 * 8 *
  // 25 = 64000 bytes.
  pixels_.assign(static_cast<std::size_t>(RowBytes() * kTextRows), 0);
  std::iota(slot_of_row_.begin(), slot_of_row_.end(), 0);
  for (Row& row : slots_) {
    row = Row{};
    // Row{} leaves the codes at 0, while ClearTextRows looks for spaces. The undrawn span can stay
    // empty because the pixels are already 0.
    row.codes.fill(' ');
  }
  text_colour = 15;
  background_ = 0;
  cursor_row = 1;
  cursor_column = 1;
  // Raised, not restarted, so that a reader comparing generations sees a mode switch as a change.
  ++generation_;
  for (int row = 1; row <= kTextRows; ++row) RowChangedNow(row);
}

void Screen::CellChangedNow(int row, int column) {
  row_changed_[static_cast<std::size_t>(row - 1)] = generation_;
  cell_changed_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = generation_;
}

void Screen::RowChangedNow(int row) {
  row_changed_[static_cast<std::size_t>(row - 1)] = generation_;
  whole_row_changed_[static_cast<std::size_t>(row - 1)] = generation_;
}

std::uint8_t* Screen::SlotPixels(int slot) const {
  return pixels_.data() + static_cast<std::ptrdiff_t>(slot) * RowBytes();
}

bool Screen::DrawGlyphPixels(int slot, int column, std::uint8_t code, std::uint8_t colour) const {
  const int height = geometry_->cell_height;
  const int width = geometry_->width;
  const std::uint8_t* bits = mode_ == VideoMode::kWorking ? WorkingModeGlyphs()[code].data()
                                                          : DocumentModeGlyphs()[code].data();
  // Repeats the colour in all 8 bytes: 5 becomes 0x0505050505050505. The mask then keeps it at set
  // pixels and leaves 0 elsewhere, so the old contents of the cell are overwritten.
  const std::uint64_t colour_bytes = std::uint64_t{colour} * 0x0101010101010101ull;
  std::uint8_t* line = SlotPixels(slot) + (column - 1) * kCellWidth;
  std::uint64_t differ = 0;
  for (int dy = 0; dy < height; ++dy, line += width) {
    const std::uint64_t row_pixels = kRowMasks[bits[dy]] & colour_bytes;
    std::uint64_t before = 0;
    std::memcpy(&before, line, sizeof before);
    // Collects differences over all lines of the cell, so one changed pixel is enough to report a
    // change.
    differ |= before ^ row_pixels;
    std::memcpy(line, &row_pixels, sizeof row_pixels);
  }
  return differ != 0;
}

void Screen::DrawSlot(int slot) const {
  Row& row = slots_[static_cast<std::size_t>(slot)];
  for (int column = row.undrawn_from; column < row.undrawn_to; ++column) {
    const auto c = static_cast<std::size_t>(column);
    DrawGlyphPixels(slot, column + 1, row.codes[c], row.colours[c]);
  }
  // An end of 0 means nothing is waiting, since a span with any column in it ends at 1 or more.
  row.undrawn_from = row.undrawn_to = 0;
}

int Screen::DrawnSlot(int row) const {
  const int slot = slot_of_row_[static_cast<std::size_t>(row - 1)];
  if (slots_[static_cast<std::size_t>(slot)].undrawn_to != 0) DrawSlot(slot);
  return slot;
}

// Needed for pixels(), which hands out the buffer as one picture. Reading a single row works with
// the slots in any order.
void Screen::PutSlotsInOrder() const {
  bool in_order = true;
  for (int row = 0; row < kTextRows; ++row) in_order &= slot_of_row_[static_cast<std::size_t>(row)] == row;
  if (in_order) return;
  const int row_bytes = RowBytes();
  std::vector<std::uint8_t> ordered(pixels_.size());
  std::array<Row, kTextRows> rows;
  for (int row = 0; row < kTextRows; ++row) {
    const int slot = slot_of_row_[static_cast<std::size_t>(row)];
    std::memcpy(ordered.data() + static_cast<std::ptrdiff_t>(row) * row_bytes, SlotPixels(slot),
                static_cast<std::size_t>(row_bytes));
    // The row's record moves with its pixels, so an undrawn span still belongs to the right slot
    // and can be drawn afterwards.
    rows[static_cast<std::size_t>(row)] = slots_[static_cast<std::size_t>(slot)];
  }
  pixels_.swap(ordered);
  slots_ = rows;
  std::iota(slot_of_row_.begin(), slot_of_row_.end(), 0);
}

std::uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= geometry_->width || y >= geometry_->height) return 0;
  const int row = y / geometry_->cell_height + 1;
  return RowPixels(row)[(y % geometry_->cell_height) * geometry_->width + x];
}

const std::uint8_t* Screen::RowPixels(int row) const { return SlotPixels(DrawnSlot(row)); }

const std::vector<std::uint8_t>& Screen::pixels() const {
  PutSlotsInOrder();
  for (int row = 1; row <= kTextRows; ++row) DrawnSlot(row);
  return pixels_;
}

void Screen::SetPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= geometry_->width || y >= geometry_->height) return;
  const int row = y / geometry_->cell_height + 1;
  // Waiting glyphs must be drawn before the pixel is set; drawn later, they would overwrite it.
  const int slot = DrawnSlot(row);
  auto& pixel = SlotPixels(slot)[(y % geometry_->cell_height) * geometry_->width + x];
  if (pixel != colour) {
    pixel = colour;
    slots_[static_cast<std::size_t>(slot)].text = false;  // no longer glyphs alone
    ++generation_;
    CellChangedNow(row, x / kCellWidth + 1);
  }
}

// Row `row` as text of blanks; its pixels are drawn when next read.
void Screen::BlankRow(int row) {
  Row& kept = slots_[static_cast<std::size_t>(slot_of_row_[static_cast<std::size_t>(row - 1)])];
  kept.text = true;
  std::fill_n(kept.codes.begin(), geometry_->columns, std::uint8_t{' '});
  std::fill_n(kept.colours.begin(), geometry_->columns, std::uint8_t{0});
  kept.undrawn_from = 0;
  // The slot still holds its old pixels, so the whole width is marked for drawing.
  kept.undrawn_to = geometry_->columns;
}

void Screen::ClearTextRows(int first, int last) {
  bool changed = false;
  for (int row = first; row <= last; ++row) {
    // A row kept as text of blanks in colour 0 shows nothing already.
    const Row& kept = slots_[static_cast<std::size_t>(slot_of_row_[static_cast<std::size_t>(row - 1)])];
    const auto columns = static_cast<std::size_t>(geometry_->columns);
    const bool blank = kept.text &&
                       std::all_of(kept.codes.begin(), kept.codes.begin() + static_cast<std::ptrdiff_t>(columns),
                                   [](std::uint8_t code) { return code == ' '; }) &&
                       std::all_of(kept.colours.begin(),
                                   kept.colours.begin() + static_cast<std::ptrdiff_t>(columns),
                                   [](std::uint8_t colour) { return colour == 0; });
    if (blank) continue;
    // The generation moves once per call, at the first row that needs clearing. Clearing rows that
    // are already blank leaves it alone.
    if (!changed) ++generation_;
    changed = true;
    BlankRow(row);
    RowChangedNow(row);
  }
}

void Screen::ScrollTextRowsUp(int first, int last) {
  // With first 1 and last 3, slots 0, 1, 2 become 1, 2, 0. The top row's slot is reused at the
  // bottom, so blanking must come after the rotation. The rows must satisfy 1 <= first <= last <=
  // 25.
  std::rotate(slot_of_row_.begin() + (first - 1), slot_of_row_.begin() + first, slot_of_row_.begin() + last);
  BlankRow(last);
  ++generation_;
  for (int row = first; row <= last; ++row) RowChangedNow(row);
}

void Screen::DrawGlyph(int row, int column, std::uint8_t code, std::uint8_t colour) {
  const int slot = slot_of_row_[static_cast<std::size_t>(row - 1)];
  Row& kept = slots_[static_cast<std::size_t>(slot)];
  if (kept.text) {
    const auto c = static_cast<std::size_t>(column - 1);
    if (kept.codes[c] == code && kept.colours[c] == colour) return;  // the same glyph again
    kept.codes[c] = code;
    kept.colours[c] = colour;
    if (kept.undrawn_to == 0) {
      kept.undrawn_from = column - 1;
      kept.undrawn_to = column;
    } else {
      // One span covers all waiting columns: glyphs at columns 3 and 10 give 2..10, zero-based
      // with the end excluded. The columns between are redrawn from their kept codes, which does
      // not alter them.
      kept.undrawn_from = std::min(kept.undrawn_from, column - 1);
      kept.undrawn_to = std::max(kept.undrawn_to, column);
    }
  } else if (!DrawGlyphPixels(slot, column, code, colour)) {
    return;  // the same pixels again
  }
  ++generation_;
  CellChangedNow(row, column);
}

void Screen::DrawGlyphs(int row, int column, std::string_view codes, std::uint8_t colour) {
  if (codes.empty()) return;
  const int slot = slot_of_row_[static_cast<std::size_t>(row - 1)];
  Row& kept = slots_[static_cast<std::size_t>(slot)];
  const int count = static_cast<int>(codes.size());
  bool changed = false;
  // All cells changed by one call share one generation, and cells that stay the same keep their
  // older stamp.
  const auto mark = [&](int i) {
    if (!changed) ++generation_;
    changed = true;
    CellChangedNow(row, column + i);
  };
  if (kept.text) {
    const auto c = static_cast<std::size_t>(column - 1);
    for (int i = 0; i < count; ++i) {
      const auto at = c + static_cast<std::size_t>(i);
      // A char may be signed, so the cast keeps codes above 127 from becoming negative.
      const auto code = static_cast<std::uint8_t>(codes[static_cast<std::size_t>(i)]);
      if (kept.codes[at] == code && kept.colours[at] == colour) continue;
      kept.codes[at] = code;
      kept.colours[at] = colour;
      mark(i);
    }
    if (!changed) return;
    if (kept.undrawn_to == 0) {
      kept.undrawn_from = column - 1;
      // Covers the whole string even if only some cells changed.
      kept.undrawn_to = column - 1 + count;
    } else {
      kept.undrawn_from = std::min(kept.undrawn_from, column - 1);
      kept.undrawn_to = std::max(kept.undrawn_to, column - 1 + count);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (DrawGlyphPixels(slot, column + i, static_cast<std::uint8_t>(codes[static_cast<std::size_t>(i)]), colour)) {
        mark(i);
      }
    }
  }
}

void Screen::SetBackground(int colour) {
  if (background_ != colour) {
    background_ = colour;
    // No row or cell is stamped, because the stored pixels stay the same. A reader that goes by
    // row and cell changes must compare background() as well.
    ++generation_;
  }
}

}  // namespace wordloom::platform
