#include "solver/board_reading.h"

#include <algorithm>

namespace wordloom::solver {

namespace {

// The coded letter of a cell (0..25), or -1 when the cell is no single letter.
int CellLetter(const std::string& cell) { return cell.size() == 1 ? LetterIndex(cell[0]) : -1; }

bool IsJoiner(const std::string& cell) { return cell == "'" || cell == "-"; }

}  // namespace

bool IsSpacesOnly(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) { return c == ' '; });
}

int BoardReading::WordAt(int cell) const {
  if (cell < 0 || cell >= kBoardCells) return -1;
  return word_of_cell[static_cast<std::size_t>(cell)];
}

BoardReading ReadBoard(const BoardCells& cells) {
  // Room for most words and their cells at once: the board is read again after every
  // change of a cipher cell while the panel is shown.
  constexpr std::size_t kWordsReserved = kBoardCells / 2;
  constexpr std::size_t kCellsReserved = 8;
  BoardReading reading;
  reading.words.reserve(kWordsReserved);
  reading.word_of_cell.fill(-1);
  bool in_word = false;
  bool broken = false;                // a non-blank separator since the last word
  std::size_t attribution_start = 0;  // index of the first word after the last "--", if any
  bool dash = false;                  // the previous separator cell was a hyphen
  for (int i = 0; i < kBoardCells; ++i) {
    const std::string& cell = cells.cipher[static_cast<std::size_t>(i)];
    const int letter = CellLetter(cell);
    if (letter >= 0) {
      if (!in_word) {
        reading.words.push_back(CodedWord{.text = {}, .cells = {}, .after_break = broken});
        reading.words.back().cells.reserve(kCellsReserved);
        broken = false;
        in_word = true;
      }
      ++reading.counts[static_cast<std::size_t>(letter)];
    } else if (in_word && IsJoiner(cell) && i + 1 < kBoardCells &&
               CellLetter(cells.cipher[static_cast<std::size_t>(i + 1)]) >= 0) {
      // An apostrophe or hyphen between two letters belongs to the word.
    } else {
      if (in_word && cell == ".") reading.words.back().before_full_stop = true;
      in_word = false;
      if (!IsSpacesOnly(cell)) broken = true;
      if (cell == "-" && dash) attribution_start = reading.words.size() + 1;
      dash = cell == "-";
      continue;
    }
    dash = false;
    CodedWord& word = reading.words.back();
    word.text += letter >= 0 ? static_cast<char>('A' + letter) : cell[0];
    word.cells.push_back(i);
    reading.word_of_cell[static_cast<std::size_t>(i)] = static_cast<int>(reading.words.size() - 1);
  }

  constexpr std::size_t kMaxAttributionWords = 6;
  if (attribution_start > 0 && reading.words.size() + 1 - attribution_start <= kMaxAttributionWords) {
    for (std::size_t w = attribution_start - 1; w < reading.words.size(); ++w)
      reading.words[w].in_attribution = true;
  }

  ReadGuesses(cells, reading);
  return reading;
}

void ReadGuesses(const BoardCells& cells, BoardReading& reading) {
  // The one letter that every guessed cell of a coded letter holds.
  reading.guesses.fill(0);
  reading.unclear.clear();
  std::array<bool, 26> mixed{};
  for (int i = 0; i < kBoardCells; ++i) {
    const int coded = CellLetter(cells.cipher[static_cast<std::size_t>(i)]);
    const std::string& answer = cells.answer[static_cast<std::size_t>(i)];
    if (coded < 0 || IsSpacesOnly(answer)) continue;
    const auto c = static_cast<std::size_t>(coded);
    const int plain = CellLetter(answer);
    if (plain < 0) {
      mixed[c] = true;
      continue;
    }
    const char guess = static_cast<char>('a' + plain);
    if (reading.guesses[c] == 0 && !mixed[c]) {
      reading.guesses[c] = guess;
    } else if (reading.guesses[c] != guess) {
      mixed[c] = true;
    }
  }
  for (std::size_t c = 0; c < 26; ++c) {
    if (!mixed[c]) continue;
    reading.guesses[c] = 0;
    reading.unclear.push_back(static_cast<char>('A' + c));
  }
}

std::string Pattern(std::string_view coded_word) {
  std::array<char, 26> names{};
  char next = 'A';
  // Written in place, a character for each (the panel and the detection make the pattern
  // of the word being typed at every key).
  std::string pattern(coded_word.size(), '\0');
  for (std::size_t i = 0; i < coded_word.size(); ++i) {
    const char c = coded_word[i];
    const int letter = LetterIndex(c);
    if (letter < 0) {
      pattern[i] = c;
      continue;
    }
    char& name = names[static_cast<std::size_t>(letter)];
    if (name == 0) name = next++;
    pattern[i] = name;
  }
  return pattern;
}

}  // namespace wordloom::solver
