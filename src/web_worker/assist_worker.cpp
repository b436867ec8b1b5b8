// The assistant of the web page, on a Web Worker of its own (web/assist_worker.js): the
// board view comes in as text from the page, the panel's lines go back as text. The
// dictionary is what the worker fetched, handed over as bytes; the worker has no thread
// and may take its time, as the page's own thread never waits for it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "assist/assistant.h"
#include "view/board_view.h"
#include "solver/language.h"

namespace {

using namespace wordloom;

std::byte* table_bytes = nullptr;
std::size_t table_size = 0;
std::optional<solver::Language> table;

const solver::Language* HandedOverLanguage() {
  if (!table_bytes) return nullptr;
  std::string error;
  table = solver::Language::FromBytes(std::span<const std::byte>(table_bytes, table_size), error);
  return table ? &*table : nullptr;
}

// The worker has no state folder: the kept key of the board comes with its view.
std::optional<puzzles::TrueKey> view_kept_key;
std::optional<puzzles::TrueKey> KeptKeyOfView(const puzzles::TextCells&) { return view_kept_key; }

assist::Assistant& TheAssistant() {
  static assist::Assistant* assistant = [] {
    auto* made = new assist::Assistant(&HandedOverLanguage, &KeptKeyOfView);
    made->WorkWithoutThread();
    // "Solved!" says how long the coded text stood, as in the window.
    made->SetClock(
        [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); });
    return made;
  }();
  return *assistant;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A cell's bytes as hex digits, cut at anything else.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The view as the web presenter writes it (web_host.cpp): screen, cursor, the cells'
// generation and the refused guess, one a line, then the coded cells and the answers,
// each a line of 120 hex fields separated by commas, then the board's kept key.
view::BoardView ReadView(std::string_view text) {
  view::BoardView view;
  std::istringstream in{std::string(text)};
  std::string line;
  std::getline(in, line);
  const int screen = std::atoi(line.c_str());
  if (screen >= 0 && screen <= static_cast<int>(view::ProgramScreen::kSolve))
    view.screen = static_cast<view::ProgramScreen>(screen);
  std::getline(in, line);
  view.cursor = std::atoi(line.c_str());
  if (view.cursor < 1 || view.cursor > static_cast<int>(view.cipher.size())) view.cursor = 1;
  std::getline(in, line);
  view.cells_generation = std::strtoull(line.c_str(), nullptr, 10);
  std::getline(in, line);
  view.refused_guess = FromHex(line);
  for (auto* cells : {&view.cipher, &view.answer}) {
    std::getline(in, line);
    std::istringstream fields(line);
    std::string field;
    for (std::size_t i = 0; i < cells->size() && std::getline(fields, field, ','); ++i)
      (*cells)[i] = FromHex(field);
  }
  // The kept key: 26 plain letters ('.' for none), or nothing.
  view_kept_key.reset();
  if (std::getline(in, line) && line.size() == 26) {
    puzzles::TrueKey key;
    for (std::size_t i = 0; i < 26; ++i) key.plain[i] = line[i] == '.' ? '\0' : line[i];
    view_kept_key = key;
  }
  return view;
}

std::string lines_text;

}  // namespace

extern "C" {

// Room for the dictionary's `size` bytes, 8-byte aligned, for the worker to fill.
std::byte* wordloom_table_room(std::size_t size) {
  std::free(table_bytes);
  table_bytes = static_cast<std::byte*>(std::aligned_alloc(8, (size + 7) / 8 * 8));
  table_size = table_bytes ? size : 0;
  return table_bytes;
}

// The dictionary is in its room (or could not be had: no room asked for): load it.
void wordloom_table_loaded() { TheAssistant().LoadNow(); }

// The panel for the view, `columns` x `rows`: a line each, "H" or "-" (the hint line or
// not), the colour as one hex digit, the characters' colours as hex digits (none when all
// are the line's), a tab, the text.
const char* wordloom_panel_lines(const char* view_text, int columns, int rows) {
  const auto& lines = TheAssistant().Lines(ReadView(view_text), columns, rows);
  static constexpr char kHex[] = "0123456789abcdef";
  lines_text.clear();
  for (const auto& line : lines) {
    lines_text += line.hint ? 'H' : '-';
    lines_text += kHex[line.colour & 15];
    for (const std::uint8_t colour : line.colours) lines_text += kHex[colour & 15];
    lines_text += '\t';
    lines_text += line.text;
    lines_text += '\n';
  }
  return lines_text.c_str();
}

void wordloom_panel_hint() { TheAssistant().AskHint(); }

}  // extern "C"
