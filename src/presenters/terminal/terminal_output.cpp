#include "presenters/terminal/terminal_output.h"

#include <utility>

#include "platform/cp437.h"

namespace wordloom::terminal {

namespace {

// A blank without underline or reverse shows no foreground: it is whatever the terminal
// writes with already, so that no change is sent for it.
constexpr std::int8_t kAnyForeground = -2;

bool PlainBlank(const ShownCell& cell) {
  return cell.character == U' ' && (cell.attributes & (kUnderline | kReverse)) == 0;
}

ShownCell Normalised(ShownCell cell) {
  if (PlainBlank(cell)) cell.foreground = kAnyForeground;
  return cell;
}

// Whether the terminal, writing with `pen`, shows `cell` as it should.
bool PenFits(const ShownCell& pen, const ShownCell& cell) {
  if (cell.foreground == kAnyForeground) {
    return pen.background == cell.background && pen.attributes == cell.attributes;
  }
  return pen.foreground == cell.foreground && pen.background == cell.background &&
         pen.attributes == cell.attributes;
}

// Unchanged cells this many at most are written again rather than jumped over, when that
// is shorter than the move.
constexpr int kMostBridged = 4;

void AppendCharacter(std::string& out, char32_t character) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else {
    platform::AppendUtf8(out, character);
  }
}

}  // namespace

TerminalWriter::TerminalWriter(TerminalControls controls) : controls_(std::move(controls)) {}

void TerminalWriter::Reset(int rows, int columns) {
  rows_ = rows < 0 ? 0 : rows;
  columns_ = columns < 0 ? 0 : columns;
  const auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  wanted_.assign(cells, Normalised(ShownCell{}));
  shown_.assign(cells, Normalised(ShownCell{}));
  dirty_.assign(static_cast<std::size_t>(rows_), {0, -1});
  moves_.assign(cells, std::string());
  known_ = false;
  ForgetPen();
}

void TerminalWriter::ForgetPen() {
  pen_.reset();
  cursor_row_ = cursor_column_ = -1;
}

void TerminalWriter::Clear() {
  const ShownCell blank = Normalised(ShownCell{});
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      ShownCell& wanted = wanted_[Index(row, column)];
      if (wanted == blank) continue;
      wanted = blank;
      MarkDirty(row, column);
    }
  }
}

void TerminalWriter::MarkDirty(int row, int column) {
  auto& [first, last] = dirty_[static_cast<std::size_t>(row)];
  if (first > last) {
    first = last = column;
  } else if (column < first) {
    first = column;
  } else if (column > last) {
    last = column;
  }
}

void TerminalWriter::Put(int row, int column, const ShownCell& cell) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  const ShownCell normalised = Normalised(cell);
  ShownCell& wanted = wanted_[Index(row, column)];
  if (wanted == normalised) return;
  wanted = normalised;
  MarkDirty(row, column);
}

void TerminalWriter::MoveTo(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  std::string& move = moves_[Index(row, column)];
  if (move.empty()) move = controls_.move_to(row, column);
  out_ += move;
  cursor_row_ = row;
  cursor_column_ = column;
}

std::string TerminalWriter::ResetPen() {
  if (pen_ && *pen_ == ShownCell{}) return {};
  std::string out = controls_.reset + controls_.default_colours;
  pen_ = ShownCell{};
  return out;
}

// Changes what the terminal writes with to what `cell` needs: attributes turned off
// take a reset of them all (and of the colours with them); then the attributes to turn
// on and the colours that differ.
void TerminalWriter::SetPen(const ShownCell& cell) {
  if (pen_ && PenFits(*pen_, cell)) return;
  const std::uint8_t wanted = cell.attributes;
  if (!pen_ || (pen_->attributes & ~wanted) != 0) {
    out_ += controls_.reset;
    if (!pen_) out_ += controls_.default_colours;
    pen_ = ShownCell{};
  }
  ShownCell& pen = *pen_;
  const auto turn_on = static_cast<std::uint8_t>(wanted & ~pen.attributes);
  if (turn_on & kBold) out_ += controls_.bold;
  if (turn_on & kReverse) out_ += controls_.reverse;
  if (turn_on & kUnderline) out_ += controls_.underline;
  pen.attributes = static_cast<std::uint8_t>(pen.attributes | wanted);
  const std::int8_t foreground = cell.foreground == kAnyForeground ? pen.foreground : cell.foreground;
  if (foreground != pen.foreground || cell.background != pen.background) {
    if ((foreground == kDefaultColour && pen.foreground != kDefaultColour) ||
        (cell.background == kDefaultColour && pen.background != kDefaultColour)) {
      out_ += controls_.default_colours;
      pen.foreground = pen.background = kDefaultColour;
    }
    if (foreground != pen.foreground) out_ += controls_.foreground[static_cast<std::size_t>(foreground)];
    if (cell.background != pen.background) out_ += controls_.background[static_cast<std::size_t>(cell.background)];
    pen.foreground = foreground;
    pen.background = cell.background;
  }
}

const std::string& TerminalWriter::Compose(std::optional<std::pair<int, int>> park) {
  out_.clear();
  if (!known_) {
    out_ += controls_.reset + controls_.default_colours + controls_.clear;
    pen_ = ShownCell{};
    cursor_row_ = cursor_column_ = 0;  // the clear leaves the cursor at home
    shown_.assign(shown_.size(), Normalised(ShownCell{}));
    known_ = true;
  }
  for (int row = 0; row < rows_; ++row) {
    auto& [first, last] = dirty_[static_cast<std::size_t>(row)];
    if (first > last) continue;
    const std::size_t row_start = Index(row, 0);
    for (int column = first; column <= last; ++column) {
      const std::size_t i = row_start + static_cast<std::size_t>(column);
      const ShownCell& wanted = wanted_[i];
      if (wanted == shown_[i]) continue;
      if (controls_.bottom_right_scrolls && row == rows_ - 1 && column == columns_ - 1) {
        shown_[i] = wanted;
        continue;
      }
      if (row != cursor_row_ || column != cursor_column_) {
        // A short stretch of unchanged cells that the pen writes as they are costs less to
        // write again than a move over it.
        if (row == cursor_row_ && cursor_column_ < column && column - cursor_column_ <= kMostBridged && pen_) {
          std::string& move = moves_[i];
          if (move.empty()) move = controls_.move_to(row, column);
          const std::size_t before = out_.size();
          bool fits = true;
          for (int c = cursor_column_; c < column && fits; ++c) {
            const ShownCell& between = shown_[row_start + static_cast<std::size_t>(c)];
            fits = PenFits(*pen_, between);
            AppendCharacter(out_, between.character);
          }
          if (fits && out_.size() - before < move.size()) {
            cursor_column_ = column;
          } else {
            out_.resize(before);
          }
        }
        MoveTo(row, column);
      }
      if (!pen_ || !PenFits(*pen_, wanted)) SetPen(wanted);
      AppendCharacter(out_, wanted.character);
      shown_[i] = wanted;
      // Past the last column the terminal waits to wrap: the cursor's place is unknown.
      if (++cursor_column_ >= columns_) cursor_row_ = cursor_column_ = -1;
    }
    first = 0;
    last = -1;
  }
  if (park && park->first >= 0 && park->first < rows_ && park->second >= 0 && park->second < columns_) {
    MoveTo(park->first, park->second);
  }
  return out_;
}

}  // namespace wordloom::terminal
