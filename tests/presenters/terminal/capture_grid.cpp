// Turns a tmux pane capture with colours (capture-pane -e -p) into grids a test can
// compare with expectations written by hand:
//
//   25 rows of 80 characters (UTF-8), an empty line,
//   25 rows of foreground colours, an empty line,
//   25 rows of background colours, an empty line,
//   25 rows of underlines, an empty line,
//   25 rows of attributes.
//
// Colours are PC colour numbers as one hex digit; in the foreground grid a blank that is
// not underlined shows '.', in the background grid black (or the terminal's default)
// shows '.'. '?' marks a colour that is none of the 16. Underlined cells show '_', others
// '.'. Attributes: 'b' bold, 'r' reverse, 'B' both, '.' neither. Bold with one of the 8 basic colours counts as its bright form, as terminals of 8
// colours show it. The ANSI-to-PC colour table is written out here on purpose, apart from the
// presenter's own, so that a mistake in that one shows.
//
//   terminal_capture_grid [COLUMNS ROWS] < capture
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cell {
  std::string text = " ";
  int foreground = -1;  // PC colour, -1 the terminal's default, 16 unknown
  int background = -1;
  bool underline = false;
  bool bold = false;
  bool reverse = false;
};

// ANSI colour index (0..15) to PC colour number.
constexpr std::array<int, 16> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr std::array<std::uint32_t, 16> kPcShades = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int FromAnsi(int index) { return index >= 0 && index < 16 ? kAnsiToPc[static_cast<std::size_t>(index)] : 16; }

int FromRgb(int r, int g, int b) {
  const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
  for (std::size_t i = 0; i < kPcShades.size(); ++i) {
    if (kPcShades[i] == rgb) return static_cast<int>(i);
  }
  return 16;
}

struct Attributes {
  int foreground = -1;
  int basic_foreground = -1;  // 0..7 when set by 30..37: bold makes it bright
  int background = -1;
  bool underline = false;
  bool bold = false;
  bool reverse = false;

  int shown_foreground() const {
    return bold && basic_foreground >= 0 ? FromAnsi(basic_foreground + 8) : foreground;
  }
};

std::vector<int> Numbers(const std::string& params) {
  std::vector<int> out;
  std::string part;
  std::istringstream in(params);
  while (std::getline(in, part, ';')) {
    // A sub-parameter (4:3, a curly underline) keeps only its first number.
    const std::size_t colon = part.find(':');
    if (colon != std::string::npos) {
      const bool off = part.substr(colon + 1) == "0";
      part = part.substr(0, colon);
      if (part == "4" && off) part = "24";
    }
    out.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
  }
  if (out.empty()) out.push_back(0);
  return out;
}

void ApplySgr(const std::string& params, Attributes& a) {
  const std::vector<int> n = Numbers(params);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    auto extended = [&](int& target) {
      if (i + 1 < n.size() && n[i + 1] == 5 && i + 2 < n.size()) {
        target = FromAnsi(n[i + 2]);
        i += 2;
      } else if (i + 1 < n.size() && n[i + 1] == 2 && i + 4 < n.size()) {
        target = FromRgb(n[i + 2], n[i + 3], n[i + 4]);
        i += 4;
      }
    };
    if (p >= 30 && p <= 37) {
      a.basic_foreground = p - 30;
    } else if (p == 38 || p == 39 || (p >= 90 && p <= 97)) {
      a.basic_foreground = -1;
    }
    if (p == 0) a = Attributes{};
    else if (p == 1) a.bold = true;
    else if (p == 22) a.bold = false;
    else if (p == 7) a.reverse = true;
    else if (p == 27) a.reverse = false;
    else if (p == 4) a.underline = true;
    else if (p == 24) a.underline = false;
    else if (p >= 30 && p <= 37) a.foreground = FromAnsi(p - 30);
    else if (p == 38) extended(a.foreground);
    else if (p == 39) a.foreground = -1;
    else if (p >= 40 && p <= 47) a.background = FromAnsi(p - 40);
    else if (p == 48) extended(a.background);
    else if (p == 49) a.background = -1;
    else if (p >= 90 && p <= 97) a.foreground = FromAnsi(p - 90 + 8);
    else if (p >= 100 && p <= 107) a.background = FromAnsi(p - 100 + 8);
  }
}

std::vector<Cell> ParseLine(const std::string& line, std::size_t columns, Attributes& a) {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < line.size();) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == 0x1B) {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
        if (end < line.size() && line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), a);
        i = end + 1;
      } else {
        i += 2;  // some other escape: not part of the picture
      }
      continue;
    }
    std::size_t length = 1;
    if (byte >= 0xF0) length = 4;
    else if (byte >= 0xE0) length = 3;
    else if (byte >= 0xC0) length = 2;
    cells.push_back(
        Cell{line.substr(i, length), a.shown_foreground(), a.background, a.underline, a.bold, a.reverse});
    i += length;
  }
  // capture-pane leaves trailing blanks out.
  while (cells.size() < columns) cells.push_back(Cell{" ", -1, -1, false});
  cells.resize(columns);
  return cells;
}

char Hex(int colour) {
  if (colour < 0 || colour > 15) return '?';
  return "0123456789abcdef"[colour];
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t columns = 80, rows = 25;
  if (argc == 3) {
    columns = static_cast<std::size_t>(std::atoi(argv[1]));
    rows = static_cast<std::size_t>(std::atoi(argv[2]));
  }
  std::vector<std::vector<Cell>> grid;
  std::string line;
  Attributes attributes;
  while (grid.size() < rows && std::getline(std::cin, line)) grid.push_back(ParseLine(line, columns, attributes));
  Attributes none;
  while (grid.size() < rows) grid.push_back(ParseLine("", columns, none));

  for (const auto& row : grid) {
    for (const Cell& cell : row) std::cout << cell.text;
    std::cout << '\n';
  }
  std::cout << '\n';
  for (const auto& row : grid) {
    for (const Cell& cell : row) {
      const bool blank = cell.text == " " && !cell.underline;
      std::cout << (blank ? '.' : cell.foreground < 0 ? 'd' : Hex(cell.foreground));
    }
    std::cout << '\n';
  }
  std::cout << '\n';
  for (const auto& row : grid) {
    for (const Cell& cell : row) std::cout << (cell.background <= 0 ? '.' : Hex(cell.background));
    std::cout << '\n';
  }
  std::cout << '\n';
  for (const auto& row : grid) {
    for (const Cell& cell : row) std::cout << (cell.underline ? '_' : '.');
    std::cout << '\n';
  }
  std::cout << '\n';
  for (const auto& row : grid) {
    for (const Cell& cell : row)
      std::cout << (cell.bold && cell.reverse ? 'B' : cell.bold ? 'b' : cell.reverse ? 'r' : '.');
    std::cout << '\n';
  }
  return 0;
}
