#include "console/line_input.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc_keys.h"

namespace wordloom::console {

namespace {

namespace chr = platform::chr;
namespace scan = platform::scan;

constexpr int kTextAreaLastRow = 24;  // rows 1..24 scroll; row 25 never does
constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kBreakPrompt = "Hit any key to return to system";

struct Cell {
  int row;
  int column;
};

// Where the characters of the input line stand on the screen. The line runs on from the
// prompt as written text does: it fills the rest of the prompt's row, then whole rows
// below; a row below row 24 is made by scrolling the text area up. Rows once reached
// stay the line's for the rest of the input, so that a shorter line is blanked out where
// the longer one stood.
class LineLayout {
 public:
  explicit LineLayout(Console& console)
      : console_(console),
        columns_(static_cast<std::size_t>(console.columns())),
        first_column_(static_cast<std::size_t>(console.cursor_column())) {
    rows_.push_back(console.cursor_row());
  }

  // The cell of line position `position` (0 is the first character). The prompt may have
  // filled its row exactly; then position 0 lies at the start of the next row.
  Cell At(std::size_t position) {
    const std::size_t offset = first_column_ - 1 + position;
    const std::size_t row_index = offset / columns_;
    while (rows_.size() <= row_index) ReachNextRow();
    return {rows_[row_index], static_cast<int>(offset % columns_) + 1};
  }

 private:
  void ReachNextRow() {
    const int last = rows_.back();
    if (last < kTextAreaLastRow) {
      rows_.push_back(last + 1);
      return;
    }
    // As a line end on row 24 or 25 does: the text area moves up and the line goes on
    // in row 24. Row 25 is not part of the text area and keeps its place.
    console_.SetTextCursor(kTextAreaLastRow, 1);
    console_.LineEnd();
    for (int& row : rows_) {
      if (row <= kTextAreaLastRow) --row;
    }
    rows_.push_back(kTextAreaLastRow);
  }

  Console& console_;
  std::size_t columns_;
  std::size_t first_column_;  // 1..columns + 1: where the text cursor stood after the prompt
  std::vector<int> rows_;     // screen row of each row the line has reached
};

// The input cursor: the bottom pixel row of the cell at the edit position, drawn in the
// text colour while the program waits for a key. The pixels it covers are kept and put
// back as soon as the key arrives, so the picture shows no trace of it afterwards.
class InputCursor {
 public:
  InputCursor(Console& console, Cell cell) : screen_(console.machine().screen()) {
    y_ = screen_.geometry().cell_height * cell.row - 1;
    x_ = platform::kCellWidth * (cell.column - 1);
    const int colour = console.text_colour() == 0 ? 15 : console.text_colour();
    for (int i = 0; i < platform::kCellWidth; ++i) {
      kept_[static_cast<std::size_t>(i)] = screen_.Pixel(x_ + i, y_);
      screen_.SetPixel(x_ + i, y_, static_cast<std::uint8_t>(colour));
    }
  }
  ~InputCursor() {
    for (int i = 0; i < platform::kCellWidth; ++i)
      screen_.SetPixel(x_ + i, y_, kept_[static_cast<std::size_t>(i)]);
  }
  InputCursor(const InputCursor&) = delete;
  InputCursor& operator=(const InputCursor&) = delete;

 private:
  platform::Screen& screen_;
  int x_ = 0;
  int y_ = 0;
  std::array<std::uint8_t, platform::kCellWidth> kept_{};
};

void WriteCharacters(Console& console, std::string_view text) {
  for (char c : text) console.WriteCharacter(static_cast<unsigned char>(c));
}

bool IsTypedCharacter(std::uint8_t code) { return (code >= 32 && code < 127) || code >= 128; }

// The function keys alone: they have no meaning here and are passed over in silence.
bool IsPlainFunctionKey(std::uint8_t scan_code) {
  return (scan_code >= scan::kF1 && scan_code <= scan::kF1 + 9) || scan_code == 133 || scan_code == 134;
}

class LineEditor {
 public:
  explicit LineEditor(Console& console) : console_(console), layout_(console) {}

  // Edits until Enter; returns the line with the text cursor at the start of the row
  // below the edit position.
  std::string Run() {
    for (;;) {
      const platform::Key key = AwaitKey();
      if (key.ctrl_break || key.character == chr::kCtrlC) Break();
      if (key.extended()) {
        ActOnExtendedKey(key.scan);
        continue;
      }
      if (key.character == chr::kEnter) break;
      ActOnCharacter(key.character);
    }
    const Cell cell = layout_.At(edit_);
    console_.SetTextCursor(cell.row, cell.column);
    console_.LineEnd();
    return line_;
  }

 private:
  // The raw key: Ctrl-Break must be seen here, and the console's reads hide it.
  platform::Key AwaitKey() {
    const Cell cell = layout_.At(edit_);
    console_.SetTextCursor(cell.row, cell.column);
    const InputCursor cursor(console_, cell);
    return console_.machine().WaitKey();
  }

  void ActOnExtendedKey(std::uint8_t scan_code) {
    switch (scan_code) {
      case scan::kLeft:
        if (edit_ > 0) --edit_;
        return;
      case scan::kRight:
        if (edit_ < line_.size()) ++edit_;
        return;
      case scan::kHome:
        edit_ = 0;
        return;
      case scan::kEnd:
        edit_ = line_.size();
        return;
      case scan::kInsert:
        insert_ = !insert_;
        return;
      case scan::kDelete:
        if (edit_ < line_.size()) {
          const std::size_t old_length = line_.size();
          line_.erase(edit_, 1);
          Show(edit_, old_length);
        }
        return;
      default:
        if (!IsPlainFunctionKey(scan_code)) console_.Bell();
    }
  }

  void ActOnCharacter(std::uint8_t code) {
    const std::size_t old_length = line_.size();
    if (code == chr::kBackspace) {
      if (edit_ == 0) return;
      --edit_;
      line_.erase(edit_, 1);
      Show(edit_, old_length);
    } else if (code == chr::kEsc) {
      line_.clear();
      edit_ = 0;
      Show(0, old_length);
    } else if (IsTypedCharacter(code)) {
      const bool lengthens = insert_ || edit_ == line_.size();
      if (lengthens && line_.size() >= kInputLineLimit) {
        console_.Bell();
        return;
      }
      if (lengthens) line_.insert(edit_, 1, static_cast<char>(code));
      else line_[edit_] = static_cast<char>(code);
      Show(edit_, old_length);
      ++edit_;
    } else {
      console_.Bell();  // control characters have no editing meaning here
    }
  }

  // Shows the line again from position `from`; where a longer line stood before, blanks.
  void Show(std::size_t from, std::size_t old_length) {
    const std::size_t end = std::max(line_.size(), old_length);
    for (std::size_t p = from; p < end; ++p) {
      const Cell cell = layout_.At(p);
      if (cell.row < 1) continue;  // scrolled off the top
      console_.SetTextCursor(cell.row, cell.column);
      console_.WriteCharacter(p < line_.size() ? static_cast<unsigned char>(line_[p]) : ' ');
    }
  }

  // Ctrl-C or Ctrl-Break: the program ends here, past the error handler.
  [[noreturn]] void Break() {
    auto& keyboard = console_.machine().keyboard();
    keyboard.Clear();
    const Cell end = layout_.At(line_.size());
    console_.SetTextCursor(end.row, end.column);
    WriteCharacters(console_, kBreakText);
    console_.LineEnd();
    console_.WriteText(kBreakPrompt, false);
    // Keys typed while the message went up are not taken for the answer to it.
    keyboard.Clear();
    console_.WaitKey();
    console_.LineEnd();
    console_.EndProgramByBreak();
  }

  Console& console_;
  LineLayout layout_;
  std::string line_;
  std::size_t edit_ = 0;  // 0 (before the first character) .. line length
  bool insert_ = false;   // every input starts in overwrite mode
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::optional<std::string> TakeInputValue(std::string_view line) {
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < line.size() && IsBlank(line[at])) ++at;
  };
  skip_blanks();
  std::string value;
  if (at < line.size() && line[at] == '"') {
    ++at;
    const std::size_t close = std::min(line.size(), line.find('"', at));
    value.assign(line.substr(at, close - at));
    at = close < line.size() ? close + 1 : close;
  } else {
    const std::size_t stop = std::min(line.size(), line.find(',', at));
    value.assign(line.substr(at, stop - at));
    const std::size_t last = value.find_last_not_of(' ');
    value.erase(last == std::string::npos ? 0 : last + 1);
    at = stop;
  }
  skip_blanks();
  if (at < line.size()) return std::nullopt;
  return value;
}

std::string PromptInput(Console& console, std::string_view prompt) {
  for (;;) {
    // Character by character: the prompt is never moved whole to the next row.
    WriteCharacters(console, prompt);
    WriteCharacters(console, "? ");
    const std::string line = LineEditor(console).Run();
    if (auto value = TakeInputValue(line)) return *value;
    console.LineEnd();
    console.WriteText("Redo from start", true);
  }
}

}  // namespace wordloom::console
