// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

#include "presenters/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace wordloom::terminal {
namespace {

// Control strings of an ANSI terminal, written out here so that the tests read the bytes.
TerminalControls AnsiControls(bool bottom_right_scrolls = false) {
  TerminalControls controls;
  controls.move_to = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  controls.clear = "\x1b[H\x1b[2J";
  controls.reset = "\x1b[0m";
  controls.default_colours = "\x1b[39;49m";
  controls.bold = "\x1b[1m";
  controls.reverse = "\x1b[7m";
  controls.underline = "\x1b[4m";
  for (int id = 0; id < kColourIds; ++id) {
    controls.foreground[static_cast<std::size_t>(id)] = "\x1b[38;5;" + std::to_string(id) + "m";
    controls.background[static_cast<std::size_t>(id)] = "\x1b[48;5;" + std::to_string(id) + "m";
  }
  controls.bottom_right_scrolls = bottom_right_scrolls;
  return controls;
}

// A terminal that understands those strings: cells, a cursor, the attributes it writes
// with. A character in the last column leaves the cursor waiting there; the next one goes
// to the start of the next row (scrolling at the bottom). With `scrolls_at_corner`, a
// character in the bottom right cell scrolls at once, as terminals without that wait do.
class Terminal {
 public:
  Terminal(int rows, int columns, bool scrolls_at_corner = false)
      : rows_(rows),
        columns_(columns),
        scrolls_at_corner_(scrolls_at_corner),
        cells_(static_cast<std::size_t>(rows * columns)) {}

  void Feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "an escape this terminal does not know";
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      char32_t character = 0;
      ASSERT_TRUE(platform::DecodeUtf8(bytes, i, character));
      Write(character);
    }
  }

  const ShownCell& at(int row, int column) const { return cells_[Index(row, column)]; }
  // Another program writes with attributes of its own.
  void SetPen(const ShownCell& pen) { pen_ = pen; }
  int scrolled() const { return scrolled_; }

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row * columns_ + column); }

  void Scroll() {
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(rows_ * columns_));
    ++scrolled_;
  }

  void Write(char32_t character) {
    if (waiting_) {
      waiting_ = false;
      column_ = 0;
      if (++row_ == rows_) {
        Scroll();
        row_ = rows_ - 1;
      }
    }
    ShownCell cell = pen_;
    cell.character = character;
    cells_[Index(row_, column_)] = cell;
    if (column_ + 1 < columns_) {
      ++column_;
    } else if (scrolls_at_corner_ && row_ == rows_ - 1) {
      Scroll();
      column_ = 0;
    } else {
      waiting_ = true;
    }
  }

  void Control(const std::string& parameters, char final_byte) {
    std::vector<int> n;
    std::size_t start = 0;
    while (start <= parameters.size()) {
      const std::size_t end = std::min(parameters.find(';', start), parameters.size());
      n.push_back(end > start ? std::stoi(parameters.substr(start, end - start)) : 0);
      start = end + 1;
    }
    waiting_ = false;
    if (final_byte == 'H') {
      row_ = n.size() >= 2 ? n[0] - 1 : 0;
      column_ = n.size() >= 2 ? n[1] - 1 : 0;
      ASSERT_TRUE(row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_);
    } else if (final_byte == 'J') {
      ASSERT_EQ(n[0], 2);
      for (ShownCell& cell : cells_) cell = ShownCell{U' ', kDefaultColour, pen_.background, 0};
    } else if (final_byte == 'm') {
      for (std::size_t k = 0; k < n.size(); ++k) {
        const int p = n[k];
        if (p == 0) pen_ = ShownCell{};
        else if (p == 1) pen_.attributes |= kBold;
        else if (p == 4) pen_.attributes |= kUnderline;
        else if (p == 7) pen_.attributes |= kReverse;
        else if (p == 39) pen_.foreground = kDefaultColour;
        else if (p == 49) pen_.background = kDefaultColour;
        else if ((p == 38 || p == 48) && k + 2 < n.size() && n[k + 1] == 5) {
          (p == 38 ? pen_.foreground : pen_.background) = static_cast<std::int8_t>(n[k + 2]);
          k += 2;
        } else {
          FAIL() << "unknown attribute " << p;
        }
      }
    } else {
      FAIL() << "unknown control " << final_byte;
    }
  }

  int rows_, columns_;
  bool scrolls_at_corner_;
  std::vector<ShownCell> cells_;
  ShownCell pen_;
  int row_ = 0, column_ = 0;
  bool waiting_ = false;
  int scrolled_ = 0;
};

// Whether two cells look the same: a blank without underline or reverse shows no
// foreground.
bool LookAlike(const ShownCell& a, const ShownCell& b) {
  const auto plain_blank = [](const ShownCell& c) {
    return c.character == U' ' && (c.attributes & (kUnderline | kReverse)) == 0;
  };
  if (plain_blank(a) && plain_blank(b)) return a.background == b.background && a.attributes == b.attributes;
  return a == b;
}

std::string Describe(const ShownCell& cell) {
  std::string text;
  platform::AppendUtf8(text, cell.character);
  return "'" + text + "' fg " + std::to_string(cell.foreground) + " bg " + std::to_string(cell.background) +
         " attributes " + std::to_string(cell.attributes);
}

ShownCell Cell(char32_t character, int foreground, int background, std::uint8_t attributes = 0) {
  return ShownCell{character, static_cast<std::int8_t>(foreground), static_cast<std::int8_t>(background),
                   attributes};
}

const std::string kStart = "\x1b[0m\x1b[39;49m\x1b[H\x1b[2J";

// The bytes of small changes, written out by hand: moves only where a run breaks, colours
// only where they change.
TEST(TerminalWriterTest, SendsRunsWithTheChangesOnly) {
  TerminalWriter writer(AnsiControls());
  writer.Reset(3, 10);
  EXPECT_EQ(writer.Compose(), kStart);
  writer.Put(0, 0, Cell(U'A', 2, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[38;5;2m\x1b[48;5;0mA");
  // Nothing new: nothing sent.
  writer.Put(0, 0, Cell(U'A', 2, 0));
  EXPECT_EQ(writer.Compose(), "");
  // On from where the cursor is: no move; the foreground alone changes.
  writer.Put(0, 1, Cell(U'B', 2, 0));
  writer.Put(0, 2, Cell(U'─', 3, 0));
  EXPECT_EQ(writer.Compose(), "B\x1b[38;5;3m─");
  // Elsewhere: one move, and a blank in the colours the pen has.
  writer.Put(2, 5, Cell(U' ', 9, 0));
  writer.Put(2, 6, Cell(U'x', 3, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[3;6H x");
  // Bold on, then off: turning an attribute off resets them all, and the colours with them.
  writer.Put(1, 0, Cell(U'b', 3, 0, kBold));
  writer.Put(1, 1, Cell(U'c', 3, 0));
  writer.Put(1, 2, Cell(U'u', 3, 0, kUnderline));
  EXPECT_EQ(writer.Compose(), "\x1b[2;1H\x1b[1mb\x1b[0m\x1b[38;5;3m\x1b[48;5;0mc\x1b[4mu");
  // Back to the terminal's own colours.
  writer.Put(1, 3, Cell(U'd', kDefaultColour, kDefaultColour, kUnderline));
  EXPECT_EQ(writer.Compose(), "\x1b[39;49md");
  EXPECT_EQ(writer.ResetPen(), "\x1b[0m\x1b[39;49m");
  EXPECT_EQ(writer.ResetPen(), "");
}

// A few unchanged cells between two changes are written again when that is shorter than
// a move over them, and only when the pen shows them as they are.
TEST(TerminalWriterTest, WritesShortStretchesRatherThanMoving) {
  TerminalWriter writer(AnsiControls());
  writer.Reset(2, 20);
  writer.Compose();
  for (int column = 0; column < 5; ++column) writer.Put(1, column, Cell(U"abcde"[column], 2, 0));
  writer.Compose();
  writer.Put(1, 0, Cell(U'A', 2, 0));
  writer.Put(1, 3, Cell(U'D', 2, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[2;1HAbcD");
  // The stretch in another colour: a move.
  writer.Put(1, 1, Cell(U'b', 5, 0));
  writer.Compose();
  writer.Put(1, 0, Cell(U'a', 2, 0));
  writer.Put(1, 3, Cell(U'd', 2, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[2;1H\x1b[38;5;2ma\x1b[2;4Hd");
  // The cursor parked where asked.
  EXPECT_EQ(writer.Compose(std::make_pair(1, 19)), "\x1b[2;20H");
}

// A stretch is weighed by its bytes: one line character (three bytes) is shorter than a
// move, three cells with two of them are longer.
TEST(TerminalWriterTest, WeighsStretchesInBytes) {
  TerminalWriter writer(AnsiControls());
  writer.Reset(2, 20);
  writer.Compose();
  const std::u32string row = U"a───e";
  for (int column = 0; column < 5; ++column)
    writer.Put(1, column, Cell(row[static_cast<std::size_t>(column)], 2, 0));
  writer.Compose();
  writer.Put(1, 0, Cell(U'A', 2, 0));
  writer.Put(1, 2, Cell(U'C', 2, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[2;1HA─C");
  writer.Put(1, 0, Cell(U'a', 2, 0));
  writer.Put(1, 4, Cell(U'E', 2, 0));
  EXPECT_EQ(writer.Compose(), "\x1b[2;1Ha\x1b[2;5HE");
}

// The terminal, fed all that the writer sends, shows what it was given, through random
// changes, clears, new sizes and other programs' attributes.
TEST(TerminalWriterTest, TheTerminalShowsWhatWasPut) {
  std::mt19937 random(23);
  const std::u32string characters = U" AB─│▕_é";
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto random_cell = [&] {
    const std::uint8_t attributes = pick(3) == 0 ? static_cast<std::uint8_t>(pick(8)) : 0;
    return Cell(characters[static_cast<std::size_t>(pick(static_cast<int>(characters.size())))], pick(17) - 1,
                pick(4) == 0 ? pick(17) - 1 : 0, attributes);
  };
  for (const bool scrolls_at_corner : {false, true}) {
    int rows = 6, columns = 12;
    TerminalWriter writer(AnsiControls(scrolls_at_corner));
    writer.Reset(rows, columns);
    Terminal terminal(rows, columns, scrolls_at_corner);
    std::vector<ShownCell> wanted(static_cast<std::size_t>(rows * columns));
    for (int step = 0; step < 600; ++step) {
      const int what = pick(40);
      if (what == 0) {
        rows = 4 + pick(4);
        columns = 8 + pick(8);
        writer.Reset(rows, columns);
        terminal = Terminal(rows, columns, scrolls_at_corner);
        terminal.SetPen(random_cell());  // whatever came before
        wanted.assign(static_cast<std::size_t>(rows * columns), ShownCell{});
      } else if (what == 1) {
        writer.Clear();
        wanted.assign(wanted.size(), ShownCell{});
      } else if (what == 2) {
        writer.ForgetPen();
        terminal.SetPen(random_cell());
        terminal.Feed("\x1b[1;1H");
      }
      const int changes = pick(3) == 0 ? pick(rows * columns) : pick(6);
      for (int k = 0; k < changes; ++k) {
        const int row = pick(rows), column = pick(columns);
        // Runs as often as single cells.
        for (int c = column; c < std::min(columns, column + 1 + pick(2) * pick(6)); ++c) {
          const ShownCell cell = random_cell();
          writer.Put(row, c, cell);
          wanted[static_cast<std::size_t>(row * columns + c)] = cell;
        }
      }
      std::optional<std::pair<int, int>> park;
      if (pick(4) == 0) park = std::make_pair(rows - 1, columns - 1);
      terminal.Feed(writer.Compose(park));
      ASSERT_EQ(terminal.scrolled(), 0) << "step " << step;
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          if (scrolls_at_corner && row == rows - 1 && column == columns - 1) continue;  // never written
          const ShownCell& expected = wanted[static_cast<std::size_t>(row * columns + column)];
          ASSERT_TRUE(LookAlike(terminal.at(row, column), expected))
              << "step " << step << ", cell " << row << "," << column << ": " << Describe(terminal.at(row, column))
              << " instead of " << Describe(expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
