// The assistant of the web page, on a Web Worker of its own (web/assist_worker.js): the
// board view comes in as text from the page, the panel's lines go back as text. The
// dictionary is what the worker fetched, written into the worker's own folder as the
// table file the solver reads; the worker has no thread and may take its time, as the
// page's own thread never waits for it. The page's "Solve" is `wordloom solve` run here
// on the board as it stands.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "assist/assistant.h"
#include "board/board.h"
#include "companions/solver_commands.h"
#include "files/puzzle_file.h"
#include "solver/language.h"
#include "view/board_view.h"

namespace {

using namespace wordloom;

// Where the worker puts the table it fetched; the solver reads it from there once.
bool table_given = false;

const solver::Language* FetchedLanguage() { return table_given ? solver::FindEnglishLanguage() : nullptr; }

// The worker has no state folder: the kept key of the board comes with its view.
std::optional<puzzles::TrueKey> view_kept_key;
std::optional<puzzles::TrueKey> KeptKeyOfView(const puzzles::TextCells&) { return view_kept_key; }

assist::Assistant& TheAssistant() {
  static assist::Assistant* assistant = [] {
    auto* made = new assist::Assistant(&FetchedLanguage, &KeptKeyOfView);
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
std::string solve_text;

// The folder the page's Solve works in: the board as a puzzle file, which `solve --apply`
// fills as it fills a file of the command line.
const std::filesystem::path kSolveFolder = "/solve";
constexpr const char* kSolveFile = "BOARD.CRP";

// Ends each field of the Solve's answer: never in a line the command writes.
constexpr char kFieldEnd = '\x1f';

void AppendField(std::string& out, std::string_view value) {
  out += value;
  out += kFieldEnd;
}

}  // namespace

extern "C" {

// The dictionary is at `path` in the worker's folder (or could not be had: an empty
// path): the solver reads it (the worker may remove the file then), and the assistant
// loads it. Returns whether the table is usable.
int wordloom_table_loaded(const char* path) {
  if (path && *path && !table_given) {
    solver::SetEnglishTablePath(path);
    table_given = true;
  }
  TheAssistant().LoadNow();
  return FetchedLanguage() != nullptr;
}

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

// The typing has paused (the worker times it): edit mode's reading is made now.
void wordloom_panel_pause() { TheAssistant().PassPause(); }

// `wordloom solve --apply` on the board of the view, in English, as a file of the
// worker's own folder: what the command prints, its status, and the answer cells its
// --apply filled (none when it would write nothing: guesses that fit no key, or suspect
// ones). The answer: its fields, each ended by 0x1F: the status, the output, the
// complaints and the cells filled (1 to 120, with their letters: "12=e,13=e").
const char* wordloom_solve(const char* view_text) {
  const view::BoardView view = ReadView(view_text);
  board::Board board;
  for (int cell = 1; cell <= kBoardCells; ++cell) {
    board.Cipher(cell) = view.cipher[static_cast<std::size_t>(cell - 1)];
    board.Answer(cell) = view.answer[static_cast<std::size_t>(cell - 1)];
  }
  std::error_code error;
  std::filesystem::create_directories(kSolveFolder, error);
  std::filesystem::current_path(kSolveFolder, error);
  {
    std::ofstream file(kSolveFile, std::ios::binary | std::ios::trunc);
    file << files::EncodePuzzle(board);
  }
  std::ostringstream out, err;
  const int status = companions::SolvePuzzleIn(kSolveFile, true, out, err, "en");
  std::string filled;
  std::ifstream file(kSolveFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const board::Board after = files::BoardOfFile(bytes);
  for (int cell = 1; cell <= kBoardCells; ++cell) {
    const std::string& answer = after.Answer(cell);
    if (answer == board.Answer(cell) || answer.size() != 1 || answer[0] < 'a' || answer[0] > 'z') continue;
    if (!filled.empty()) filled += ',';
    filled += std::to_string(cell) + "=" + after.Answer(cell);
  }
  std::filesystem::remove(kSolveFile, error);
  solve_text.clear();
  AppendField(solve_text, std::to_string(status));
  AppendField(solve_text, out.str());
  AppendField(solve_text, err.str());
  AppendField(solve_text, status == 0 ? filled : std::string());
  return solve_text.c_str();
}

}  // extern "C"
