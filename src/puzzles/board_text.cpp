#include "puzzles/board_text.h"

#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace wordloom::puzzles {
namespace {

bool SeparatesWords(char32_t ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

std::string CodePointName(char32_t ch) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
  return name;
}

std::string Shown(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return CodePointName(ch);
  std::string text = "\"";
  platform::AppendUtf8(text, ch);
  return text + "\" (" + CodePointName(ch) + ")";
}

std::vector<std::string> Words(std::string_view bytes) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : bytes) {
    if (SeparatesWords(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::optional<std::string> BoardBytes(std::string_view utf8_text, std::string& error) {
  std::string bytes;
  std::size_t at = 0;
  for (std::size_t position = 1; at < utf8_text.size(); ++position) {
    char32_t ch = 0;
    if (!platform::DecodeUtf8(utf8_text, at, ch)) {
      error = "the text is not UTF-8 at character " + std::to_string(position);
      return std::nullopt;
    }
    const auto code = platform::UnicodeToCp437(ch);
    // The PC shows pictures for the control codes, but in a text they are no characters
    // a person meant to put on the board.
    const bool control = (ch < 0x20 || ch == 0x7F) && !SeparatesWords(ch);
    if (!code || control) {
      error = "character " + std::to_string(position) + ", " + Shown(ch) +
              ", is not one the board can hold (code page 437)";
      return std::nullopt;
    }
    bytes += static_cast<char>(*code);
  }
  return bytes;
}

std::string Utf8Text(std::string_view board_bytes) {
  std::string text;
  for (const char c : board_bytes) platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

std::optional<BoardCells> LayOut(std::string_view utf8_text, std::string& error) {
  const auto bytes = BoardBytes(utf8_text, error);
  if (!bytes) return std::nullopt;
  const auto words = Words(*bytes);
  if (words.empty()) {
    error = "the text has no words";
    return std::nullopt;
  }
  BoardCells cells;
  cells.fill(" ");
  int next = 0;  // the next free cell, from 0; may run past the board while counting
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    const int length = static_cast<int>(word.size());
    if (length > kRowCells) {
      error = "the word \"" + Utf8Text(word) + "\" has " + std::to_string(length) +
              " characters; a row holds " + std::to_string(kRowCells);
      return std::nullopt;
    }
    if (w > 0) ++next;  // the blank between two words, at the start of a row if need be
    const int column = next % kRowCells;
    if (column + length > kRowCells) next += kRowCells - column;
    for (int i = 0; i < length; ++i, ++next) {
      if (next < kBoardCells) cells[static_cast<std::size_t>(next)] = std::string(1, word[static_cast<std::size_t>(i)]);
    }
  }
  if (next > kBoardCells) {
    error = "the text needs " + std::to_string(next) + " cells; the board has " + std::to_string(kBoardCells);
    return std::nullopt;
  }
  return cells;
}

std::string TextOfCells(const BoardCells& cells) {
  std::string text;
  bool blank_pending = false;
  for (const auto& cell : cells) {
    if (cell.empty() || cell == " ") {
      blank_pending = !text.empty();
      continue;
    }
    if (blank_pending) text += ' ';
    blank_pending = false;
    text += cell;
  }
  return text;
}

}  // namespace wordloom::puzzles
