#include "presenters/terminal/terminal_frame.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/cell_reader.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"

namespace wordloom::terminal {

namespace {

using platform::CellReading;

constexpr int kMaxCellHeight = 14;

// The pixels of one text cell that are lines: their colour, or 0 where there is none.
class LinePixels {
 public:
  explicit LinePixels(int height) : height_(height) {}
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * 8 + x)]; }
  void set(int x, int y, std::uint8_t colour) { pixels_[static_cast<std::size_t>(y * 8 + x)] = colour; }

 private:
  int height_;
  std::array<std::uint8_t, 8 * kMaxCellHeight> pixels_{};
};

// Where lines run through one terminal cell's share of a text cell (a block of pixel
// columns): a pixel row counts as a horizontal line when at least half its pixels are line
// pixels, a pixel column as a vertical line when at least half of it is.
struct LineShape {
  bool bottom = false;            // along the last pixel row
  std::optional<int> horizontal;  // the first other horizontal line (pixel row)
  std::optional<int> vertical;    // the first vertical line (pixel column in the block)
  std::uint8_t colour = 0;        // the commonest colour of the line pixels
};

LineShape AnalyseBlock(const LinePixels& lines, int x0, int width) {
  LineShape shape;
  const int height = lines.height();
  std::array<int, 16> colour_count{};
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = x0; x < x0 + width; ++x) {
      if (const auto colour = lines.at(x, y)) {
        ++count;
        ++colour_count[colour];
      }
    }
    if (2 * count < width) continue;
    if (y == height - 1) {
      shape.bottom = true;
    } else if (!shape.horizontal) {
      shape.horizontal = y;
    }
  }
  for (int x = x0; x < x0 + width && !shape.vertical; ++x) {
    int count = 0;
    for (int y = 0; y < height; ++y) count += lines.at(x, y) != 0;
    if (2 * count >= height) shape.vertical = x - x0;
  }
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (colour_count[static_cast<std::size_t>(colour)] > best) {
      best = colour_count[static_cast<std::size_t>(colour)];
      shape.colour = static_cast<std::uint8_t>(colour);
    }
  }
  return shape;
}

// A vertical and a horizontal line meet: the box-drawing character with the arms that
// leave the crossing.
char32_t Crossing(const LinePixels& lines, int x0, int width, int vx, int hy) {
  bool left = false, right = false, up = false, down = false;
  for (int x = x0; x < x0 + width; ++x) {
    if (lines.at(x, hy) == 0) continue;
    left |= x < x0 + vx;
    right |= x > x0 + vx;
  }
  for (int y = 0; y < lines.height(); ++y) {
    if (lines.at(x0 + vx, y) == 0) continue;
    up |= y < hy;
    down |= y > hy;
  }
  // Indexed by up, down, left, right as bits 3 to 0.
  static constexpr std::array<char32_t, 16> kBox = {U'┼', U'─', U'─', U'─', U'│', U'┌', U'┐', U'┬',
                                                    U'│', U'└', U'┘', U'┴', U'│', U'├', U'┤', U'┼'};
  return kBox[static_cast<std::size_t>((up << 3) | (down << 2) | (left << 1) | right)];
}

// The character that draws the lines of a block that shows no glyph; underline carries
// a line along the bottom edge.
char32_t LineCharacter(const LinePixels& lines, int x0, int width, const LineShape& shape) {
  if (shape.vertical && shape.horizontal) {
    return Crossing(lines, x0, width, *shape.vertical, *shape.horizontal);
  }
  if (shape.vertical) {
    if (*shape.vertical == 0) return U'▏';
    if (*shape.vertical == width - 1) return U'▕';
    return U'│';
  }
  if (shape.horizontal) return *shape.horizontal <= (lines.height() - 1) / 4 ? U'▔' : U'─';
  return U' ';
}

// A terminal cell that shows only lines.
TerminalCell LineCell(const LinePixels& lines, int x0, int width, std::uint8_t background) {
  const LineShape shape = AnalyseBlock(lines, x0, width);
  TerminalCell cell;
  cell.background = background;
  cell.character = LineCharacter(lines, x0, width, shape);
  cell.underline = shape.bottom;
  // Pixels that make no line leave the cell as blank as an empty one.
  if (cell.character != U' ' || cell.underline) cell.foreground = shape.colour;
  return cell;
}

// The two halves of a working-mode glyph: the character, and what carries its lines or
// blocks on across the right half of the cell.
std::pair<char32_t, char32_t> GlyphHalves(std::uint8_t code) {
  switch (code) {
    case 0xDD:
      return {U'█', U' '};  // left half block
    case 0xDE:
      return {U' ', U'█'};  // right half block
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF:
    case '_':  // a full bottom row, which is also what a line along a blank cell reads as
      return {platform::Cp437ToUnicode(code), platform::Cp437ToUnicode(code)};
    // Single and double horizontal strokes that reach the right edge of the cell.
    case 0xC4:
    case 0xDA:
    case 0xC0:
    case 0xC3:
    case 0xC2:
    case 0xC1:
    case 0xC5:
    case 0xD6:
    case 0xD3:
    case 0xC7:
    case 0xD2:
    case 0xD0:
    case 0xD7:
      return {platform::Cp437ToUnicode(code), U'─'};
    case 0xCD:
    case 0xC9:
    case 0xC8:
    case 0xCC:
    case 0xCB:
    case 0xCA:
    case 0xCE:
    case 0xD5:
    case 0xD4:
    case 0xC6:
    case 0xD1:
    case 0xCF:
    case 0xD8:
      return {platform::Cp437ToUnicode(code), U'═'};
    default:
      return {platform::Cp437ToUnicode(code), U' '};
  }
}

bool GlyphBit(const platform::Screen& screen, std::uint8_t code, int x, int y) {
  const std::uint8_t row = screen.mode() == platform::VideoMode::kWorking
                               ? platform::WorkingModeGlyphs()[code][static_cast<std::size_t>(y)]
                               : platform::DocumentModeGlyphs()[code][static_cast<std::size_t>(y)];
  return (row & (0x80 >> x)) != 0;
}

// The pixels of a text cell that `reading` does not explain.
LinePixels LinesOf(const platform::Screen& screen, int row, int column, const CellReading& reading) {
  const int height = screen.geometry().cell_height;
  const int x0 = (column - 1) * platform::kCellWidth;
  LinePixels lines(height);
  const std::uint8_t* cell = screen.RowPixels(row) + x0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < platform::kCellWidth; ++x) {
      const std::uint8_t pixel = cell[y * screen.geometry().width + x];
      if (pixel == 0) continue;
      const bool glyph_pixel = reading.kind == CellReading::Kind::kCharacter && pixel == reading.colour &&
                               GlyphBit(screen, reading.code, x, y);
      if (!glyph_pixel) lines.set(x, y, pixel);
    }
  }
  return lines;
}

void ComposeWorkingCell(const platform::Screen& screen, int row, int column, TerminalFrame& frame) {
  const auto background = static_cast<std::uint8_t>(screen.background());
  const CellReading reading = platform::ReadCell(screen, row, column);
  const LinePixels lines = LinesOf(screen, row, column, reading);
  TerminalCell& left = frame.at(row - 1, 2 * (column - 1));
  TerminalCell& right = frame.at(row - 1, 2 * (column - 1) + 1);
  if (reading.kind != CellReading::Kind::kCharacter) {
    left = LineCell(lines, 0, 4, background);
    right = LineCell(lines, 4, 4, background);
    return;
  }
  const auto [left_character, right_character] = GlyphHalves(reading.code);
  left = TerminalCell{left_character, reading.colour, background, AnalyseBlock(lines, 0, 4).bottom};
  right = TerminalCell{right_character, reading.colour, background, false};
  // A trimmed match leaves lines only along the last pixel row and column.
  const LineShape shape = AnalyseBlock(lines, 4, 4);
  if (shape.vertical || shape.horizontal) {
    right.character = LineCharacter(lines, 4, 4, shape);
    right.foreground = shape.colour;
  } else if (shape.bottom && right.character == U' ') {
    right.foreground = shape.colour;  // the underline is all there is: show it in its colour
  }
  right.underline = shape.bottom;
}

void ComposeDocumentCell(const platform::Screen& screen, int row, int column, TerminalFrame& frame) {
  const auto background = static_cast<std::uint8_t>(screen.background());
  const CellReading reading = platform::ReadCell(screen, row, column);
  const LinePixels lines = LinesOf(screen, row, column, reading);
  TerminalCell& cell = frame.at(row - 1, column - 1);
  if (reading.kind != CellReading::Kind::kCharacter) {
    cell = LineCell(lines, 0, 8, background);
    return;
  }
  const LineShape shape = AnalyseBlock(lines, 0, 8);
  cell = TerminalCell{platform::Cp437ToUnicode(reading.code), reading.colour, background, shape.bottom};
  if (shape.vertical) {
    // No room beside the character: a line at its side colours the cell behind it.
    cell.background = shape.colour;
    if (shape.colour == reading.colour) cell.foreground = background;
  }
}

}  // namespace

FrameComposer::FrameComposer(bool remember)
    : remember_(remember), glyph_epoch_(256 * 16, 0), glyph_composed_(256 * 16), shapes_(kRememberedShapes) {}

void FrameComposer::Store(int row, int column, const Composed& composed) {
  if (mode_ == platform::VideoMode::kWorking) {
    frame_.at(row - 1, 2 * (column - 1)) = composed.left;
    frame_.at(row - 1, 2 * (column - 1) + 1) = composed.right;
  } else {
    frame_.at(row - 1, column - 1) = composed.left;
  }
}

FrameComposer::Composed FrameComposer::Load(int row, int column) const {
  if (mode_ == platform::VideoMode::kWorking) {
    return {frame_.at(row - 1, 2 * (column - 1)), frame_.at(row - 1, 2 * (column - 1) + 1)};
  }
  return {frame_.at(row - 1, column - 1), TerminalCell{}};
}

void FrameComposer::ComposeCell(const platform::Screen& screen, int row, int column) {
  if (screen.mode() == platform::VideoMode::kWorking) {
    ComposeWorkingCell(screen, row, column, frame_);
  } else {
    ComposeDocumentCell(screen, row, column, frame_);
  }
}

// A cell of a row kept as text shows glyph `code` in `colour` and nothing else.
void FrameComposer::ComposeTextCell(const platform::Screen& screen, int row, int column, std::uint8_t code,
                                    std::uint8_t colour) {
  if (colour >= 16 || !remember_) {
    ComposeCell(screen, row, column);
    return;
  }
  const std::size_t i = std::size_t{code} * 16 + colour;
  if (glyph_epoch_[i] == epoch_) {
    Store(row, column, glyph_composed_[i]);
    return;
  }
  ComposeCell(screen, row, column);  // reads the row's pixels, drawing them first
  glyph_composed_[i] = Load(row, column);
  glyph_epoch_[i] = epoch_;
}

void FrameComposer::ComposePixelCell(const platform::Screen& screen, int row, int column,
                                     const std::uint8_t* row_pixels) {
  if (!remember_) {
    ComposeCell(screen, row, column);
    return;
  }
  const auto& geometry = screen.geometry();
  std::array<std::uint8_t, kMaxCellBytes> pixels{};
  const auto line = static_cast<std::size_t>(platform::kCellWidth);
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (int y = 0; y < geometry.cell_height; ++y) {
    const std::uint8_t* from = row_pixels + y * geometry.width + (column - 1) * platform::kCellWidth;
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * line, from, line);
    std::uint64_t word = 0;
    std::memcpy(&word, from, sizeof word);
    hash = (hash ^ word) * 0x100000001b3ull;
    hash ^= hash >> 32;
  }
  // Mixed once more, so that every pixel reaches the bits that pick the place: a
  // multiplication carries low bits up, never down, and the last line's right-hand pixels
  // would else never reach the low bits.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  RememberedShape& shape = shapes_[hash % kRememberedShapes];
  if (shape.epoch == epoch_ && shape.pixels == pixels) {
    Store(row, column, shape.composed);
    return;
  }
  ComposeCell(screen, row, column);
  shape.epoch = epoch_;
  shape.pixels = pixels;
  shape.composed = Load(row, column);
}

bool FrameComposer::Update(const platform::Screen& screen) {
  const auto& geometry = screen.geometry();
  changed_cells_.clear();
  composed_all_ = !valid_ || mode_ != screen.mode() || background_ != screen.background() ||
                  screen.lineage() != lineage_seen_ || screen.generation() < generation_seen_;
  if (!composed_all_ && screen.generation() == generation_seen_) return false;
  const std::uint64_t since = generation_seen_;
  lineage_seen_ = screen.lineage();
  generation_seen_ = screen.generation();
  if (composed_all_) {
    valid_ = true;
    mode_ = screen.mode();
    background_ = screen.background();
    frame_ = TerminalFrame{};
    ++epoch_;  // what was remembered was for another mode or background
  }
  for (int row = 1; row <= geometry.rows; ++row) {
    if (!composed_all_ && screen.RowChanged(row) <= since) continue;
    const auto text = screen.TextRowOf(row);
    const std::uint8_t* pixels = text ? nullptr : screen.RowPixels(row);
    for (int column = 1; column <= geometry.columns; ++column) {
      if (!composed_all_ && screen.CellChanged(row, column) <= since) continue;
      if (text) {
        const auto c = static_cast<std::size_t>(column - 1);
        ComposeTextCell(screen, row, column, text->codes[c], text->colours[c]);
      } else {
        ComposePixelCell(screen, row, column, pixels);
      }
      changed_cells_.push_back((row - 1) * geometry.columns + (column - 1));
    }
  }
  return composed_all_ || !changed_cells_.empty();
}

TerminalFrame ComposeFrame(const platform::Screen& screen) {
  FrameComposer composer;
  composer.Update(screen);
  return composer.frame();
}

std::string FrameText(const TerminalFrame& frame) {
  std::string text;
  std::string pending_rows;  // blank rows are written only when text follows them
  for (int row = 0; row < kFrameRows; ++row) {
    std::string line;
    std::size_t kept = 0;
    for (int column = 0; column < kFrameColumns; ++column) {
      const char32_t c = frame.at(row, column).character;
      platform::AppendUtf8(line, c);
      if (c != U' ') kept = line.size();
    }
    line.resize(kept);
    if (line.empty()) {
      pending_rows += '\n';
      continue;
    }
    text += pending_rows + line + '\n';
    pending_rows.clear();
  }
  return text;
}

Emphasis MonochromeEmphasis(const TerminalCell& cell) {
  Emphasis emphasis;
  if (cell.character != U' ' || cell.underline) {
    emphasis.bold = cell.foreground == 15 || cell.foreground == 14 || cell.foreground == 13;
    emphasis.reverse = cell.foreground == 12;
  }
  if (cell.background != 0) emphasis.reverse = !emphasis.reverse;
  return emphasis;
}

int AnsiColour(int pc_colour) {
  static constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[static_cast<std::size_t>(pc_colour & 15)];
}

}  // namespace wordloom::terminal
