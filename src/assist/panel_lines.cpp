#include "assist/panel_lines.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace wordloom::assist {

namespace {

using view::PanelLine;
using view::ProgramScreen;

constexpr std::string_view kElsewhereText = "Follows edit and solve mode.";

// Cell texts may hold any byte: the panel shows printable ASCII only, letters in capitals.
std::string Shown(std::string_view text) {
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c >= ' ' && c <= '~') {
      out[i] = c;
    }
  }
  return out;
}

PanelLine Line(std::string text, std::uint8_t colour, int columns) {
  if (text.size() > static_cast<std::size_t>(columns)) text.resize(static_cast<std::size_t>(columns));
  PanelLine line;
  line.text = std::move(text);
  line.colour = colour;
  return line;
}

// Each coded letter of the text, most frequent first: "Q 12 t", or "." for no guess,
// four to a line at the least width; letters without a guess in their own colour.
std::vector<PanelLine> LetterLines(const solver::BoardReading& reading, int columns) {
  std::array<int, 26> letters{};
  std::size_t count = 0;
  for (int k = 0; k < 26; ++k) {
    if (reading.counts[static_cast<std::size_t>(k)] > 0) letters[count++] = k;
  }
  // Most frequent first, a tie in the alphabet's order (the order they were gathered in,
  // which the insertion keeps).
  for (std::size_t i = 1; i < count; ++i) {
    const int letter = letters[i];
    const int n = reading.counts[static_cast<std::size_t>(letter)];
    std::size_t at = i;
    for (; at > 0 && reading.counts[static_cast<std::size_t>(letters[at - 1])] < n; --at)
      letters[at] = letters[at - 1];
    letters[at] = letter;
  }
  constexpr std::size_t kEntryWidth = 6;
  constexpr std::size_t kGap = 2;
  const std::size_t per_line = std::max<std::size_t>(1, (static_cast<std::size_t>(columns) + kGap) /
                                                            (kEntryWidth + kGap));
  std::vector<PanelLine> lines((count + per_line - 1) / per_line);
  for (std::size_t first = 0; first < count; first += per_line) {
    // Each line is written at its width at once: entries, and the gaps between them.
    const std::size_t entries = std::min(count - first, per_line);
    const std::size_t width = entries * (kEntryWidth + kGap) - kGap;
    auto& line = lines[first / per_line];
    line.text.assign(width, ' ');
    line.colours.assign(width, kTextColour);
    for (std::size_t e = 0; e < entries; ++e) {
      const auto k = static_cast<std::size_t>(letters[first + e]);
      const char guess = reading.guesses[k];
      const int n = std::min(reading.counts[k], 999);
      char* entry = line.text.data() + e * (kEntryWidth + kGap);
      entry[0] = static_cast<char>('A' + letters[first + e]);
      if (n >= 100) entry[1] = static_cast<char>('0' + n / 100);
      if (n >= 10) entry[2] = static_cast<char>('0' + n / 10 % 10);
      entry[3] = static_cast<char>('0' + n % 10);
      entry[5] = guess ? guess : '.';
      // An entry without a guess is in its own colour (the gaps are not).
      if (!guess) std::fill_n(line.colours.begin() + (entry - line.text.data()), kEntryWidth, kUnguessedColour);
    }
  }
  return lines;
}

std::string ProgressText(const solver::BoardReading& reading) {
  int coded = 0;
  int guessed = 0;
  for (std::size_t k = 0; k < 26; ++k) {
    if (reading.counts[k] == 0) continue;
    ++coded;
    if (reading.guesses[k]) ++guessed;
  }
  if (coded == 0) return "No coded letters yet";
  std::string text;
  text.reserve(32);
  text += "Guessed ";
  text += std::to_string(guessed);
  text += " of ";
  text += std::to_string(coded);
  text += " letters";
  return text;
}

// "T is the guess for coded Q": the coded text of the first answer cell holding the
// refused guess, the cell the duplicate check stopped at.
std::optional<std::string> DuplicateText(const view::BoardView& view) {
  if (view.refused_guess.empty()) return std::nullopt;
  for (std::size_t i = 0; i < view.answer.size(); ++i) {
    if (view.answer[i] == view.refused_guess) {
      return Shown(view.refused_guess) + " is the guess for coded " + Shown(view.cipher[i]);
    }
  }
  return std::nullopt;
}

// The fitting words in lines of at most `columns`, and "... N more" when not all are
// shown, in at most `rows` lines. Lines are measured first and written once.
// With `first_marked`, the first word is in kReadingColour.
std::vector<PanelLine> WordLines(const solver::CandidateList& list, int columns, int rows, bool first_marked) {
  const auto width = static_cast<std::size_t>(columns);
  const auto most_rows = static_cast<std::size_t>(std::max(rows, 1));
  // The line each word goes on, greedily, as far as the rows go.
  std::vector<std::size_t> line_of;
  std::vector<std::size_t> used;  // characters on each line
  for (const auto& word : list.words) {
    const std::size_t length = std::min(word.size(), width);
    if (!used.empty() && used.back() + 1 + length <= width) {
      used.back() += 1 + length;
    } else if (used.size() < most_rows) {
      used.push_back(length);
    } else {
      break;
    }
    line_of.push_back(used.size() - 1);
  }
  // Room for "... N more": take words off the end until it fits on the last line or
  // on a line of its own.
  std::string more;
  auto more_text = [&] { return "... " + std::to_string(list.total - line_of.size()) + " more"; };
  if (list.total > line_of.size()) {
    for (;;) {
      more = more_text();
      const bool fits_last = !used.empty() && used.back() + 1 + more.size() <= width;
      if (fits_last || used.size() < most_rows || line_of.empty()) break;
      const std::size_t last = line_of.back();
      line_of.pop_back();
      const std::size_t length = std::min(list.words[line_of.size()].size(), width);
      if (used[last] == length) {
        used.pop_back();
      } else {
        used[last] -= 1 + length;
      }
    }
  }
  std::vector<PanelLine> out(used.size());
  for (std::size_t i = 0; i < line_of.size(); ++i) {
    auto& text = out[line_of[i]].text;
    if (!text.empty()) text += ' ';
    text.append(list.words[i], 0, width);
  }
  if (!more.empty()) {
    if (!out.empty() && out.back().text.size() + 1 + more.size() <= width) {
      out.back().text += " " + more;
    } else if (out.size() < most_rows) {
      out.emplace_back().text = more.substr(0, width);
    }
  }
  for (auto& line : out) line.colour = kTextColour;
  if (first_marked && !line_of.empty()) {
    auto& first = out.front();
    first.colours.assign(first.text.size(), kTextColour);
    std::fill_n(first.colours.begin(), std::min(list.words.front().size(), first.text.size()), kReadingColour);
  }
  return out;
}

// Words of a coded word's length (all that fit it are) to a line `columns` wide.
std::size_t WordsPerLine(std::string_view coded_word, int columns) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(columns + 1) / (coded_word.size() + 1));
}

PanelLine HintLineOf(const HintLine& hint, int columns) {
  std::string text = "Hint: ";
  switch (hint.state) {
    case HintLine::State::kOffered:
      text += "click here";
      break;
    case HintLine::State::kLoading:
      text += "loading";
      break;
    case HintLine::State::kNone:
      text += "none found";
      break;
    case HintLine::State::kSolved:
      text += "none, it is solved";
      break;
    case HintLine::State::kShown:
      text += judge::HintText(hint.hint);
      break;
    case HintLine::State::kNoDictionary:
      text += "no dictionary";
      break;
  }
  PanelLine line = Line(std::move(text), kHintColour, columns);
  line.hint = true;
  return line;
}

}  // namespace

const solver::CandidateList& WordSource::FittingBeside(const std::string& coded_word,
                                                       const std::vector<std::string>& neighbours,
                                                       const std::array<char, 26>& guesses, std::size_t limit,
                                                       std::string_view first) {
  (void)neighbours;
  if (first.empty()) return Fitting(coded_word, guesses, limit);
  const solver::CandidateList longer = Fitting(coded_word, guesses, std::max(limit, kFirstSought));
  solver::CandidateList list = longer;
  if (list.words.size() > limit) list.words.resize(limit);
  return WithFirst(list, longer, first);
}

const solver::CandidateList& WordSource::WithFirst(const solver::CandidateList& list,
                                                   const solver::CandidateList& longer, std::string_view first) {
  ordered_ = list;
  const auto at = std::find(ordered_.words.begin(), ordered_.words.end(), first);
  if (at != ordered_.words.end()) {
    std::rotate(ordered_.words.begin(), at, at + 1);
  } else if (!ordered_.words.empty() &&
             std::find(longer.words.begin(), longer.words.end(), first) != longer.words.end()) {
    ordered_.words.pop_back();
    ordered_.words.insert(ordered_.words.begin(), std::string(first));
  }
  return ordered_;
}

std::vector<std::string> Neighbours(const solver::BoardReading& reading, std::size_t w) {
  const auto letters_of = [](std::string_view text) {
    constexpr std::uint32_t kEvery = (1u << 26) - 1;
    std::uint32_t letters = 0;
    for (std::size_t i = 0; i < text.size() && letters != kEvery; ++i) {
      if (const int k = solver::LetterIndex(text[i]); k >= 0) letters |= 1u << k;
    }
    return letters;
  };
  const std::string& text = reading.words[w].text;
  const std::uint32_t mine = letters_of(text);
  std::vector<std::string> neighbours;
  for (const auto& other : reading.words) {
    if (other.text == text || (letters_of(other.text) & mine) == 0) continue;
    if (std::find(neighbours.begin(), neighbours.end(), other.text) == neighbours.end())
      neighbours.push_back(other.text);
  }
  return neighbours;
}

std::size_t MostListed(std::string_view coded_word, int columns, int rows) {
  return WordsPerLine(coded_word, std::max(columns, view::kLeastPanelColumns)) *
         static_cast<std::size_t>(std::max(rows, 1));
}

solver::BoardCells CellsOf(const view::BoardView& view) {
  solver::BoardCells cells;
  cells.cipher = view.cipher;
  cells.answer = view.answer;
  return cells;
}

int FollowedWordIndex(const view::BoardView& view, const solver::BoardReading& reading) {
  const int cell = view.cursor - 1;
  if (cell < 0 || cell >= kBoardCells) return -1;
  if (view.screen == ProgramScreen::kSolve) return reading.WordAt(cell);
  if (view.screen != ProgramScreen::kEdit) return -1;
  const std::string& text = view.cipher[static_cast<std::size_t>(cell)];
  if (text.size() == 1 && solver::LetterIndex(text[0]) >= 0) return reading.WordAt(cell);
  // Typing moves the cursor on: the word just typed ends left of it.
  return reading.WordAt((cell + kBoardCells - 1) % kBoardCells);
}

std::string ReadingOf(std::string_view coded_word, const std::array<char, 26>& key) {
  std::string word;
  for (const char c : coded_word) {
    const int k = solver::LetterIndex(c);
    if (k < 0) {
      word += c;
      continue;
    }
    const char plain = key[static_cast<std::size_t>(k)];
    if (solver::LetterIndex(plain) < 0) return "";
    word += static_cast<char>(plain >= 'A' && plain <= 'Z' ? plain - 'A' + 'a' : plain);
  }
  return word;
}

std::vector<PanelLine> PanelLines(const view::BoardView& view, int columns, int rows, WordSource* words,
                                  const HintLine& hint, const Verdict& verdict, NoWords no_words,
                                  const SolverKey& solver_key, const std::optional<GroupsReading>& groups) {
  return PanelLines(view, solver::ReadBoard(CellsOf(view)), columns, rows, words, hint, verdict, no_words,
                    solver_key, groups);
}

std::vector<PanelLine> PanelLines(const view::BoardView& view, const solver::BoardReading& reading, int columns,
                                  int rows, WordSource* words, const HintLine& hint, const Verdict& verdict,
                                  NoWords no_words, const SolverKey& solver_key,
                                  const std::optional<GroupsReading>& groups) {
  columns = std::max(columns, view::kLeastPanelColumns);
  std::vector<PanelLine> lines;
  if (rows <= 0) return lines;
  if (view.screen != ProgramScreen::kEdit && view.screen != ProgramScreen::kSolve) {
    lines.push_back(Line(std::string(kElsewhereText), kTextColour, columns));
    return lines;
  }
  lines.reserve(static_cast<std::size_t>(rows));
  if (verdict.solved) {
    lines.push_back(Line(verdict.time.empty() ? "Solved!" : "Solved! in " + verdict.time, kSolvedColour, columns));
  } else {
    lines.push_back(Line(ProgressText(reading), kHeadingColour, columns));
  }
  if (const auto duplicate = DuplicateText(view)) lines.push_back(Line(*duplicate, kWarningColour, columns));
  auto letter_lines = LetterLines(reading, columns);
  if (!letter_lines.empty()) {
    lines.emplace_back();
    std::move(letter_lines.begin(), letter_lines.end(), std::back_inserter(lines));
  }
  lines.emplace_back();

  // The word at the cursor, with what fits it in the rows left above the hint; in groups,
  // the letter-statistics reading.
  const int word = groups ? -1 : FollowedWordIndex(view, reading);
  if (groups) {
    lines.push_back(Line("In groups of five: no words", kHeadingColour, columns));
    switch (groups->state) {
      case GroupsReading::State::kReading:
        lines.push_back(Line("reading the letters", kTextColour, columns));
        break;
      case GroupsReading::State::kMissing:
        lines.push_back(Line("the letter table is missing", kWarningColour, columns));
        break;
      case GroupsReading::State::kRead:
        lines.push_back(
            Line(groups->kept ? "By the kept plain text:" : "By letter statistics:", kTextColour, columns));
        lines.push_back(Line(std::to_string(groups->agree) + (groups->kept ? " right, " : " agree, ") +
                                 std::to_string(groups->disagree) + (groups->kept ? " wrong" : " disagree"),
                             groups->disagree > 0 ? kWarningColour : kTextColour, columns));
        lines.push_back(Line(std::to_string(groups->to_go) + " to go", kTextColour, columns));
        break;
    }
  } else if (word < 0) {
    lines.push_back(Line("No coded word at the cursor", kTextColour, columns));
  } else {
    const std::string& coded = reading.words[static_cast<std::size_t>(word)].text;
    // Only what fits the line is made: the word and its pattern letter for letter, so that
    // of a long word their beginnings are their lines' beginnings.
    const std::string_view fitting = std::string_view(coded).substr(0, static_cast<std::size_t>(columns));
    std::string heading;
    heading.reserve(2 * fitting.size() + 3);
    heading += Shown(fitting);
    heading += " (";
    heading += solver::Pattern(fitting);
    heading += ')';
    lines.push_back(Line(std::move(heading), kHeadingColour, columns));
    if (const auto other = verdict.other_readings.find(coded); other != verdict.other_readings.end()) {
      // The reading whole rather than its label, where both do not fit.
      const std::string labelled = "unsure: " + other->second;
      lines.push_back(Line(labelled.size() <= static_cast<std::size_t>(columns) ? labelled : other->second,
                           kWarningColour, columns));
    }
    if (!words && no_words == NoWords::kMissing) {
      lines.push_back(Line("the dictionary is missing", kWarningColour, columns));
    } else if (!words && no_words == NoWords::kTyping) {
      lines.push_back(Line(std::string(kTypingText), kTextColour, columns));
    } else if (!words) {
      lines.push_back(Line("loading the dictionary", kTextColour, columns));
    } else {
      const int word_rows = std::max(1, rows - static_cast<int>(lines.size()) - 2);
      const std::size_t per_line = WordsPerLine(coded, columns);
      const std::vector<std::string> neighbours = Neighbours(reading, static_cast<std::size_t>(word));
      // The solver's reading first, looked for further down the list when it is not among
      // the words that fit in the rows.
      const std::string solver_word = solver_key ? ReadingOf(coded, *solver_key) : std::string();
      const auto& list = words->FittingBeside(coded, neighbours, reading.guesses,
                                              per_line * static_cast<std::size_t>(word_rows), solver_word);
      if (list.total == 0) {
        lines.push_back(Line("no dictionary word fits", kWarningColour, columns));
      } else {
        const bool marked = !solver_word.empty() && list.words.front() == solver_word;
        auto word_lines = WordLines(list, columns, word_rows, marked);
        std::move(word_lines.begin(), word_lines.end(), std::back_inserter(lines));
      }
    }
  }
  lines.emplace_back();
  lines.push_back(HintLineOf(hint, columns));
  // Too few rows: what is nearest the end goes first, the hint line stays.
  while (static_cast<int>(lines.size()) > rows && lines.size() > 1) lines.erase(lines.end() - 2);
  return lines;
}

}  // namespace wordloom::assist
