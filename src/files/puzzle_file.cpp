#include "files/puzzle_file.h"

#include <algorithm>
#include <utility>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"

namespace wordloom::files {

namespace {

constexpr char kQuote = '"';
constexpr char kEndOfData = '\x1A';
// The capital X stands for a lone double quote, which a quoted line cannot hold.
constexpr std::string_view kQuoteSubstitute = "X";

// ==== Writing ====

// True when `text` reads back unchanged as an unquoted line: nothing the reader trims,
// drops or stops at, and no quote in front that would make it a quoted field.
bool SurvivesUnquoted(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == kQuote || text.back() == ' ')
    return false;
  return text.find_first_of(std::string_view(",\r\n\0\x1A", 5)) == std::string_view::npos;
}

void AppendLine(std::string& out, std::string_view text, bool quoted) {
  if (quoted) out += kQuote;
  out += text;
  if (quoted) out += kQuote;
  out += "\r\n";
}

void AppendField(std::string& out, std::string_view cell) {
  std::string copy;
  if (cell.find(kEndOfData) != std::string_view::npos) {
    // A 0x1A would end the data on reading and lose every later cell; the format has no
    // way to hold it, so only this character is left out.
    copy.assign(cell);
    std::erase(copy, kEndOfData);
    cell = copy;
  }
  if (cell == std::string_view(&kQuote, 1)) return AppendLine(out, kQuoteSubstitute, true);
  // Unquoted, so that a capital X stays a capital X on the next load.
  if (cell == kQuoteSubstitute) return AppendLine(out, cell, false);
  if (cell.find(kQuote) == std::string_view::npos) return AppendLine(out, cell, true);
  // A quote inside a quoted line would end it early and shift every later field by one.
  // Texts with a quote come only from unquoted lines of a loaded file, and go back so.
  if (SurvivesUnquoted(cell)) return AppendLine(out, cell, false);
  // One that begins with a quote goes behind a tab, which keeps the line unquoted and
  // which the reader drops.
  if (cell.front() == kQuote && cell.back() != ' ' &&
      cell.find_first_of(std::string_view(",\r\n\0", 4)) == std::string_view::npos)
    return AppendLine(out, "\t" + std::string(cell), false);
  std::string without_quotes(cell);
  std::erase(without_quotes, kQuote);
  AppendField(out, without_quotes);
}

// ==== Reading ====

class FieldReader {
 public:
  // The data ends at the first 0x1A byte, if there is one.
  explicit FieldReader(std::string_view bytes)
      : data_(bytes.substr(0, std::min(bytes.size(), bytes.find(kEndOfData)))) {}

  bool MoreData() const { return at_ < data_.size(); }
  // True when something other than blanks and line ends is left.
  bool MoreText() const {
    return data_.find_first_not_of(std::string_view(" \t\r\n\0", 5), at_) != std::string_view::npos;
  }

  // Reads one field into `value`; false (input past end) when only blanks are left.
  bool ReadField(std::string& value) {
    while (at_ < data_.size() && data_[at_] == ' ') ++at_;
    if (at_ == data_.size()) return false;
    if (data_[at_] == kQuote) ReadQuoted(value);
    else ReadUnquoted(value);
    return true;
  }

 private:
  void ReadQuoted(std::string& value) {
    ++at_;
    const std::size_t close = std::min(data_.size(), data_.find(kQuote, at_));
    value.assign(data_.substr(at_, close - at_));
    std::erase(value, '\0');
    if (value == kQuoteSubstitute) value.assign(1, kQuote);
    at_ = close;
    if (at_ < data_.size()) ++at_;
    while (at_ < data_.size() && data_[at_] == ' ') ++at_;
    if (at_ == data_.size()) return;
    if (data_[at_] == ',' || data_[at_] == '\n') {
      ++at_;
    } else if (data_[at_] == '\r') {
      ++at_;
      if (at_ < data_.size() && data_[at_] == '\n') ++at_;
    }
    // Any other byte stays to begin the next field.
  }

  // A lone LF ends a line as CR LF does: the file may have been through a Unix editor.
  void ReadUnquoted(std::string& value) {
    const std::size_t stop = std::min(data_.size(), data_.find_first_of(",\r\n", at_));
    value.assign(data_.substr(at_, stop - at_));
    at_ = stop;
    if (at_ < data_.size()) {
      const bool carriage_return = data_[at_] == '\r';
      ++at_;
      if (carriage_return && at_ < data_.size() && data_[at_] == '\n') ++at_;
    }
    std::erase(value, '\0');
    const std::size_t last = value.find_last_not_of(' ');
    value.erase(last == std::string::npos ? 0 : last + 1);
    value.erase(0, std::min(value.size(), value.find_first_not_of(" \t")));
  }

  std::string_view data_;
  std::size_t at_ = 0;
};

// The cells take the decoded texts over; the pairs are left empty.
void StorePairs(PuzzlePairs& pairs, board::Board& board) {
  const int count = std::min(static_cast<int>(pairs.pairs.size()), kBoardCells);
  for (int n = 1; n <= count; ++n) {
    auto& [cipher, answer] = pairs.pairs[static_cast<std::size_t>(n - 1)];
    board.Cipher(n) = std::move(cipher);
    board.Answer(n) = std::move(answer);
  }
  RebuildLetterPool(board);
}

}  // namespace

std::string EncodePuzzle(const board::Board& board) {
  std::string out;
  out.reserve(kBoardCells * 2 * 5);
  for (int i = 1; i <= kBoardCells; ++i) {
    AppendField(out, board.Cipher(i));
    AppendField(out, board.Answer(i));
  }
  return out;
}

int DecodePuzzle(std::string_view bytes, PuzzlePairs& out) {
  out.pairs.clear();
  out.more_after = false;
  FieldReader reader(bytes);
  // What lies beyond the 120th pair has no cell to go into and is ignored.
  while (reader.MoreData() && out.pairs.size() < static_cast<std::size_t>(kBoardCells)) {
    std::pair<std::string, std::string> pair;
    if (!reader.ReadField(pair.first) || !reader.ReadField(pair.second)) return platform::dos_error::kInputPastEnd;
    out.pairs.push_back(std::move(pair));
  }
  out.more_after = reader.MoreText();
  return platform::dos_error::kNone;
}

void ApplyPuzzle(const PuzzlePairs& pairs, board::Board& board) {
  PuzzlePairs copy = pairs;
  StorePairs(copy, board);
}

board::Board BoardOfFile(std::string_view bytes) {
  PuzzlePairs pairs;
  DecodePuzzle(bytes, pairs);
  board::Board board;
  StorePairs(pairs, board);
  return board;
}

void RebuildLetterPool(board::Board& board) {
  board.FillPool();
  for (int i = 1; i <= kBoardCells; ++i) {
    for (int k = 1; k <= board::kPoolSize; ++k) {
      if (board.Pool(k) == std::as_const(board).Answer(i)) board.Pool(k) = " ";
    }
  }
}

void WritePuzzleFile(board::Program& program, std::string_view file_name) {
  const std::string bytes = EncodePuzzle(program.board);
  auto& files = program.console.machine().files();
  if (program.watcher) {
    std::string old_bytes;
    if (files.ReadWholeFile(file_name, old_bytes, kMaxPuzzleFileBytes) == platform::dos_error::kNone)
      board::ReportLoss(program, BoardOfFile(old_bytes),
                        "replaced " + platform::HostSpelling(platform::FoldToCapitals(file_name)));
  }
  if (int error = files.ReplaceFile(file_name, bytes)) program.console.RaiseError(error);
}

void ReadPuzzleFile(board::Program& program, std::string_view file_name) {
  PuzzlePairs pairs;
  {
    // The whole file is read and checked before anything of the board changes.
    std::string bytes;
    // Every cell is drawn whole on every redraw, so a file far beyond any board (a full
    // board of 255-character cells is under 62 KiB) is refused as bad data, before it is
    // read, rather than left to make every key take seconds.
    int error = program.console.machine().files().ReadWholeFile(file_name, bytes, kMaxPuzzleFileBytes);
    if (error == platform::dos_error::kOutOfMemory) error = platform::dos_error::kInputPastEnd;
    if (error) return program.console.RaiseError(error);
    error = DecodePuzzle(bytes, pairs);
    if (error) return program.console.RaiseError(error);
  }
  board::ReportLoss(program, program.board, "load");
  StorePairs(pairs, program.board);
}

}  // namespace wordloom::files
