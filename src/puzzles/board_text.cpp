/*
 * Turns UTF-8 text into the board's cells and back. LayOut passes its text through BoardBytes, so
 * from there on a character is one byte and a word's size is the number of cells it takes; Words
 * then splits the bytes, and the words are placed one by one. TextOfCells reads cells back as
 * bytes, which Utf8Text can turn into UTF-8. PlainTypography is a step of its own, which LayOut
 * does not call.
 */
#include "puzzles/board_text.h"

#include <algorithm>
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

// A control character is named by its code alone, as in U+0007, since it has no shape to show in
// quotes; others give both, as in "A" (U+0041).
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
      // A moved-from string has no guaranteed content, so it is cleared before the next word is
      // gathered.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct Typographic {
  char32_t from;
  std::string_view to;
};
constexpr Typographic kTypographic[] = {
    {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u201F', "\""}, {U'\u2033', "\""},
    {U'\u00AB', "\""}, {U'\u00BB', "\""}, {U'\u2018', "'"},  {U'\u2019', "'"},  {U'\u201A', "'"},
    {U'\u201B', "'"},  {U'\u2032', "'"},  {U'\u2010', "-"},  {U'\u2011', "-"},  {U'\u2012', "-"},
    {U'\u2013', "-"},  {U'\u2014', "-"},  {U'\u2015', "-"},  {U'\u2212', "-"},  {U'\u2026', "..."},
    {U'\u00A0', " "},  {U'\u202F', " "},  {U'\u2009', " "},  {U'\u2007', " "},
};

}  // namespace

std::string PlainTypography(std::string_view utf8_text, std::vector<std::string>& replaced) {
  std::string plain;
  // Per plain form, in the order first met: the characters replaced by it and how often.
  std::vector<std::pair<std::string_view, std::pair<std::vector<char32_t>, int>>> kinds;
  std::size_t at = 0;
  while (at < utf8_text.size()) {
    const std::size_t start = at;
    char32_t ch = 0;
    // Malformed input gives the whole text back unchanged; `replaced` is untouched too, as its
    // entries are added only after the loop.
    if (!platform::DecodeUtf8(utf8_text, at, ch)) return std::string(utf8_text);
    const Typographic* found = nullptr;
    for (const Typographic& t : kTypographic) {
      if (t.from == ch) found = &t;
    }
    if (!found) {
      plain.append(utf8_text.substr(start, at - start));
      continue;
    }
    plain.append(found->to);
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == found->to; });
    if (kind == kinds.end()) kind = kinds.insert(kinds.end(), {found->to, {{}, 0}});
    auto& [characters, times] = kind->second;
    // Each character is listed once however often it occurs, while the count goes up every time.
    if (std::find(characters.begin(), characters.end(), ch) == characters.end()) characters.push_back(ch);
    ++times;
  }
  for (const auto& [to, what] : kinds) {
    std::string line;
    for (std::size_t i = 0; i < what.first.size(); ++i) {
      // Three characters read as "a, b and c": the last is joined by "and", the earlier ones by a
      // comma.
      if (i > 0) line += i + 1 == what.first.size() ? " and " : ", ";
      line += Shown(what.first[i]);
    }
    line += to == " "     ? " with a space"
            : to == "..." ? " with three full stops"
                          : " with the plain " + std::string(to);
    line += " (" + std::to_string(what.second) + (what.second == 1 ? " time)" : " times)");
    replaced.push_back(std::move(line));
  }
  return plain;
}

std::optional<std::string> BoardBytes(std::string_view utf8_text, std::string& error) {
  std::string bytes;
  std::size_t at = 0;
  // `at` moves on by bytes and `position` by characters, so the error counts as a reader would.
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
  for (const char c : board_bytes)
    platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

std::optional<TextCells> LayOut(std::string_view utf8_text, std::string& error) {
  const auto bytes = BoardBytes(utf8_text, error);
  if (!bytes) return std::nullopt;
  const auto words = Words(*bytes);
  if (words.empty()) {
    error = "the text has no words";
    return std::nullopt;
  }
  TextCells cells;
  cells.fill(" ");
  int next = 0;  // the next free cell, from 0; may run past the board while counting
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    const int length = static_cast<int>(word.size());
    if (length > kBoardColumns) {
      error = "the word \"" + Utf8Text(word) + "\" has " + std::to_string(length) + " characters; a row holds " +
              std::to_string(kBoardColumns);
      return std::nullopt;
    }
    // With next at 17 after a word, the blank makes it 18; a word of 5 does not fit in columns 18
    // and 19, so 2 is added and it starts at 20, the next row. After a word that fills the first
    // row next is already 20, and the blank takes cell 20 itself.
    if (w > 0) ++next;  // the blank between two words, at the start of a row if need be
    const int column = next % kBoardColumns;
    if (column + length > kBoardColumns) next += kBoardColumns - column;
    for (int i = 0; i < length; ++i, ++next) {
      // Cells past the board are counted but not written, so the error below can give the full
      // need.
      if (next < kBoardCells)
        cells[static_cast<std::size_t>(next)] = std::string(1, word[static_cast<std::size_t>(i)]);
    }
  }
  if (next > kBoardCells) {
    error = "the text needs " + std::to_string(next) + " cells; the board has " + std::to_string(kBoardCells);
    return std::nullopt;
  }
  return cells;
}

std::string TextOfCells(const TextCells& cells) {
  std::string text;
  bool blank_pending = false;
  for (const auto& cell : cells) {
    if (cell.empty() || cell == " ") {
      // Blanks before the first word leave this false, and those after the last are never written,
      // because a blank is added only before a later character.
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
