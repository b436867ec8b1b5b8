#include "companions/solver_commands.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "companions/companions.h"
#include "files/host_puzzle_file.h"
#include "files/puzzle_file.h"
#include "hostfs/host_files.h"
#include "judge/judgement.h"
#include "platform/dos_errors.h"
#include "puzzles/board_text.h"
#include "puzzles/key_store.h"
#include "solver/board_reading.h"
#include "solver/candidates.h"
#include "solver/language.h"
#include "solver/languages.h"
#include "solver/letter_statistics.h"
#include "solver/patristocrat.h"
#include "solver/solve.h"

namespace wordloom::companions {

namespace {

// A file error of the puzzle file itself: "P.CRP: is a folder, not a puzzle file (...)".
std::string PuzzleErrorLine(const std::filesystem::path& file, int number) {
  return hostfs::FileErrorLine(
      std::string_view(file.native()), number,
      number == hostfs::dos_error::kPathFileAccessError ? hostfs::WhyNoAccess(file, "puzzle file") : std::string());
}

// A puzzle file as read: its cell pairs and the board cells they fill.
struct Puzzle {
  files::PuzzlePairs pairs;
  solver::BoardCells cells;
  solver::BoardReading reading;
};

// Reads the puzzle under the same rules as a load from the menu; on failure says why on
// `err` ("wordloom solve: P.CRP: not a puzzle file (BAD FILE DATA 62)") and returns
// nothing. With `for_apply` it must also be a file that can be written back whole: one
// board of 120 cells, nothing past it, and a file that may be replaced.
std::optional<Puzzle> LoadPuzzle(std::string_view command, const std::filesystem::path& file, std::ostream& err,
                                 bool for_apply = false) {
  Puzzle puzzle;
  std::string error;
  if (files::ReadHostPuzzle(file, file.string(), puzzle.pairs, error) != platform::dos_error::kNone) {
    err << "wordloom " << command << ": " << error << "\n";
    return std::nullopt;
  }
  if (for_apply) {
    const auto refuse = [&](const std::string& why) {
      err << "wordloom " << command << ": " << file.string() << ": " << why << "; --apply leaves it as it is\n";
      return std::nullopt;
    };
    const std::size_t cells = puzzle.pairs.pairs.size();
    if (puzzle.pairs.more_after)
      return refuse("holds more than a board of " + std::to_string(kBoardCells) +
                    " cells, which --apply would lose");
    if (cells < static_cast<std::size_t>(kBoardCells))
      return refuse("holds " + std::to_string(cells) + " cells, not a whole board of " +
                    std::to_string(kBoardCells) + " (240 lines)");
    if (const int number = hostfs::CheckReplaceable(file)) {
      err << "wordloom " << command << ": " << PuzzleErrorLine(file, number) << "\n";
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < puzzle.pairs.pairs.size(); ++i) {
    puzzle.cells.cipher[i] = puzzle.pairs.pairs[i].first;
    puzzle.cells.answer[i] = puzzle.pairs.pairs[i].second;
  }
  puzzle.reading = solver::ReadBoard(puzzle.cells);
  return puzzle;
}

// The true key of a puzzle the program coded itself (`wordloom new`, `import --encode`),
// from the plain text it kept; nothing for any other puzzle.
std::optional<puzzles::TrueKey> KeptKey(const Puzzle& puzzle) { return puzzles::KeptTrueKey(puzzle.cells.cipher); }

// The table of `language` for a command that needs the solver; null, said in one line on
// `err`, when it is missing or unusable.
const solver::Language* TableOf(std::string_view command, const solver::LanguageName& language, std::ostream& err) {
  const solver::Language* table = solver::FindLanguage(language);
  if (!table) err << "wordloom " << command << ": " << solver::LanguageProblem(language) << "\n";
  return table;
}

// The language a puzzle is read in: `code` (--language) when given, else the one kept with
// a puzzle the program coded itself, else the one its coded text is detected to be in.
const solver::LanguageName& LanguageOf(const Puzzle& puzzle, std::string_view code) {
  const auto kept = puzzles::KeptEntryOf(puzzles::TextOfCells(puzzle.cells.cipher));
  return solver::ReadingLanguage(code, kept ? std::string_view(kept->language) : std::string_view(),
                                 [&puzzle] { return solver::DetectLanguage(puzzle.reading); });
}

// The board judged as the panel judges it: by the kept plain text, else by the solver;
// nothing, said on `err`, when that needs the language's table and it is missing.
// With `groups` (a text in groups of five, told by its shape or asked for) the solver reads
// it by its letters (the English letter statistics).
std::optional<judge::Judgement> JudgePuzzle(std::string_view command, const Puzzle& puzzle, std::string_view code,
                                            std::ostream& err, bool groups = false) {
  const auto kept = KeptKey(puzzle);
  if (kept) return judge::JudgeByKept(puzzle.reading, *kept);
  const solver::Language* table = TableOf(command, LanguageOf(puzzle, code), err);
  if (!table) return std::nullopt;
  const solver::LetterStatistics* letters = nullptr;
  if (groups) {
    letters = solver::FindEnglishLetters();
    if (!letters) {
      err << "wordloom " << command << ": " << solver::EnglishLettersProblem() << "\n";
      return std::nullopt;
    }
  }
  return judge::Judge(*table, puzzle.reading, std::nullopt, judge::kSuspectMargin, letters);
}

// Whether the commands read the puzzle as a text in groups of five.
bool InGroups(const Puzzle& puzzle, bool asked) { return asked || solver::IsPatristocrat(puzzle.reading); }

// One cell as one character: blank, its character, or the first of a longer text.
char CellCharacter(const std::string& cell) { return solver::IsSpacesOnly(cell) ? ' ' : cell[0]; }

// A line of board text, in the PC's characters, written out in UTF-8.
void PrintLine(std::ostream& out, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << puzzles::Utf8Text(line) << "\n";
}

// A line of the solution: as PrintLine(), each word with its accents where `language`
// (when there) spells it so.
void PrintPlainLine(std::ostream& out, std::string line, const solver::Language* language) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const std::string text = puzzles::Utf8Text(line);
  out << (language ? solver::WithAccents(*language, text) : text) << "\n";
}

bool RowIsEmpty(const solver::BoardCells& cells, int row) {
  for (int column = 0; column < kBoardColumns; ++column) {
    if (!solver::IsSpacesOnly(cells.cipher[static_cast<std::size_t>(row * kBoardColumns + column)])) return false;
  }
  return true;
}

std::string CodedLine(const solver::BoardCells& cells, int row) {
  std::string line;
  for (int column = 0; column < kBoardColumns; ++column) {
    const char c = CellCharacter(cells.cipher[static_cast<std::size_t>(row * kBoardColumns + column)]);
    line += solver::LetterIndex(c) >= 0 ? static_cast<char>('A' + solver::LetterIndex(c)) : c;
  }
  return line;
}

// Coded letters whose guesses can't be used, said once on `err`.
void ReportUnclear(std::string_view command, const solver::BoardReading& reading, std::ostream& err) {
  for (const char coded : reading.unclear) {
    err << "wordloom " << command << ": " << coded
        << " has differing guesses, or a guess that is no letter; it counts as unguessed\n";
  }
}

void ReportConflicts(const std::vector<std::string>& conflicts, std::ostream& out) {
  out << "No key fits the guesses:";
  for (std::size_t i = 0; i < conflicts.size(); ++i) out << (i ? ", " : " ") << conflicts[i];
  out << "\n";
}

// Writes `answers` (plain letter per coded letter, 0 for none) into every letter cell
// whose answer cell is blank, and replaces the file. With `true_letters` the answers are
// the puzzle's true letters: they replace the guesses of their coded letters too, and a
// guess of one of them for another coded letter, wrong for sure, is taken away.
int WriteAnswers(std::string_view command, const std::filesystem::path& file, const Puzzle& puzzle,
                 const std::array<char, 26>& answers, std::ostream& err, bool true_letters = false) {
  board::Board board;
  files::ApplyPuzzle(puzzle.pairs, board);
  for (int cell = 1; cell <= kBoardCells; ++cell) {
    const std::string& cipher = board.Cipher(cell);
    const int coded = cipher.size() == 1 ? solver::LetterIndex(cipher[0]) : -1;
    if (coded < 0) continue;
    const char plain = answers[static_cast<std::size_t>(coded)];
    if (true_letters && plain == 0 && board.Answer(cell).size() == 1 &&
        std::find(answers.begin(), answers.end(), board.Answer(cell)[0]) != answers.end()) {
      board.Answer(cell) = " ";
    }
    if (plain == 0 || (!true_letters && !solver::IsSpacesOnly(board.Answer(cell)))) continue;
    board.Answer(cell) = std::string(1, plain);
  }
  files::RebuildLetterPool(board);
  // A file whose cells stay as they are is left alone.
  bool changed = false;
  for (int cell = 1; cell <= kBoardCells && !changed; ++cell) {
    const auto& [cipher, answer] = puzzle.pairs.pairs[static_cast<std::size_t>(cell - 1)];
    changed = board.Cipher(cell) != cipher || board.Answer(cell) != answer;
  }
  if (!changed) return 0;
  const int error = hostfs::ReplaceFile(file, files::EncodePuzzle(board));
  if (error != platform::dos_error::kNone) {
    err << "wordloom " << command << ": " << PuzzleErrorLine(file, error) << "\n";
    return 2;
  }
  return 0;
}

// The lock that --apply holds while it reads, solves and writes `file`, so that two runs
// never lose each other's letters: on NAME.lock beside the file (the file a link leads
// to). False, with the reason said, when it cannot be had.
bool LockForApply(std::string_view command, const std::filesystem::path& file, hostfs::FileLock& lock,
                  std::ostream& err) {
  std::error_code missing;
  const std::filesystem::path real = std::filesystem::canonical(file, missing);
  if (missing) return true;  // the load says what is wrong
  // A file that cannot be written back is refused before anything else.
  if (const int number = hostfs::CheckReplaceable(file)) {
    err << "wordloom " << command << ": " << PuzzleErrorLine(file, number) << "\n";
    return false;
  }
  const std::filesystem::path lock_path = real.string() + ".lock";
  if (const int number = lock.Acquire(lock_path)) {
    err << "wordloom " << command << ": " << hostfs::PathErrorLine(lock_path, number) << " (the lock of --apply)\n";
    return false;
  }
  return true;
}

// Parses "q=e,x=t" into plain letter per coded letter; false, with `error`, when malformed.
struct JudgedPuzzle {
  Puzzle puzzle;
  judge::Judgement judgement;
};

// The puzzle file read and judged for `command`, as hint, solve and check begin: locked first
// into `lock` when its answers are to be written (`apply`), its unclear cells reported;
// nothing, said on `err`, when it cannot be locked, read or judged.
std::optional<JudgedPuzzle> LoadAndJudge(std::string_view command, const std::filesystem::path& file, bool apply,
                                         hostfs::FileLock& lock, std::ostream& err, std::string_view language,
                                         bool in_groups) {
  if (apply && !LockForApply(command, file, lock, err)) return std::nullopt;
  std::optional<Puzzle> puzzle = LoadPuzzle(command, file, err, apply);
  if (!puzzle) return std::nullopt;
  ReportUnclear(command, puzzle->reading, err);
  std::optional<judge::Judgement> judgement = JudgePuzzle(command, *puzzle, language, err,
                                                          InGroups(*puzzle, in_groups));
  if (!judgement) return std::nullopt;
  return JudgedPuzzle{std::move(*puzzle), std::move(*judgement)};
}

bool ParseGuesses(std::string_view text, std::array<char, 26>& guesses, std::string& error) {
  guesses.fill(0);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.size() != 3 || item[1] != '=' || solver::LetterIndex(item[0]) < 0 || solver::LetterIndex(item[2]) < 0) {
      error = "a guess is a coded letter, '=' and a plain letter, as q=e; not '" + std::string(item) + "'";
      return false;
    }
    const auto coded = static_cast<std::size_t>(solver::LetterIndex(item[0]));
    const char plain = static_cast<char>('a' + solver::LetterIndex(item[2]));
    for (std::size_t other = 0; other < 26; ++other) {
      if (other != coded && guesses[other] == plain) {
        error = std::string(1, static_cast<char>('A' + other)) + "=" + plain + " and " +
                static_cast<char>('A' + coded) + "=" + plain + " share a plain letter";
        return false;
      }
    }
    if (guesses[coded] != 0 && guesses[coded] != plain) {
      error = std::string("two guesses for ") + static_cast<char>('A' + coded);
      return false;
    }
    guesses[coded] = plain;
  }
  return true;
}

}  // namespace

int ShowPuzzleIn(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                 std::string_view language) {
  const std::optional<Puzzle> puzzle = LoadPuzzle("show", file, err);
  if (!puzzle) return 2;
  const solver::BoardReading& reading = puzzle->reading;
  for (int row = 0; row < kBoardRows; ++row) {
    // The guesses, with the text's punctuation kept in its place, so that the line reads.
    std::string guesses;
    for (int column = 0; column < kBoardColumns; ++column) {
      const auto cell = static_cast<std::size_t>(row * kBoardColumns + column);
      const char answer = CellCharacter(puzzle->cells.answer[cell]);
      const char cipher = CellCharacter(puzzle->cells.cipher[cell]);
      guesses += answer == ' ' && solver::LetterIndex(cipher) < 0 ? cipher : answer;
    }
    PrintLine(out, guesses);
    PrintLine(out, CodedLine(puzzle->cells, row));
  }
  std::array<bool, 26> used{};
  for (const std::string& answer : puzzle->cells.answer) {
    if (answer.size() == 1 && solver::LetterIndex(answer[0]) >= 0)
      used[static_cast<std::size_t>(solver::LetterIndex(answer[0]))] = true;
  }
  std::string unused;
  for (std::size_t p = 0; p < 26; ++p) {
    if (!used[p]) unused += static_cast<char>('a' + p);
  }
  out << "Not used: " << unused << "\n";
  std::vector<std::size_t> letters;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading.counts[c] > 0) letters.push_back(c);
  }
  std::stable_sort(letters.begin(), letters.end(),
                   [&](std::size_t a, std::size_t b) { return reading.counts[a] > reading.counts[b]; });
  out << "Letter counts:\n";
  for (const std::size_t c : letters) {
    const char coded = static_cast<char>('A' + c);
    std::string line = std::string(1, coded) + " " + std::to_string(reading.counts[c]);
    if (reading.guesses[c] != 0) line += std::string(" = ") + reading.guesses[c];
    if (std::find(reading.unclear.begin(), reading.unclear.end(), coded) != reading.unclear.end()) {
      line += " (guesses differ)";
    }
    PrintLine(out, line);
  }
  if (reading.words.empty()) return 0;
  const solver::LanguageName& named = LanguageOf(*puzzle, language);
  out << "language: " << named.code << ", " << named.name;
  if (!language.empty()) {
    out << " (as asked)\n";
  } else if (const auto kept = puzzles::KeptEntryOf(puzzles::TextOfCells(puzzle->cells.cipher));
             kept && solver::FindLanguageName(kept->language)) {
    out << " (kept with the puzzle)\n";
  } else {
    const solver::Detection detection = solver::DetectLanguage(reading);
    const int percent = static_cast<int>(detection.sureness * 100);
    out << " (detected: " << percent << " % sure";
    if (detection.scores.size() > 1) {
      const auto& next = *detection.scores[1].language;
      out << "; next " << next.code << ", " << next.name;
    }
    out << ")\n";
  }
  return 0;
}

int ListWordsIn(std::string_view coded_word, std::string_view guesses_text, std::size_t limit, std::ostream& out,
                std::ostream& err, std::string_view language) {
  const bool well_formed = !coded_word.empty() && std::all_of(coded_word.begin(), coded_word.end(), [](char c) {
    return solver::LetterIndex(c) >= 0 || c == '\'' || c == '-';
  });
  if (!well_formed) {
    err << "wordloom words: a coded word is letters, with ' or - between them; not '" << coded_word << "'\n";
    return 2;
  }
  std::array<char, 26> guesses{};
  std::string error;
  if (!ParseGuesses(guesses_text, guesses, error)) {
    err << "wordloom words: " << error << "\n";
    return 2;
  }
  // One word tells too little of its language: English unless another is named.
  const auto* named = solver::FindLanguageName(language);
  const solver::Language* table = TableOf("words", named ? *named : solver::kLanguages[0], err);
  if (!table) return 2;
  const solver::CandidateList list = solver::Candidates(*table, coded_word, guesses, limit);
  for (const std::string& word : list.words) out << solver::WithAccents(*table, word) << "\n";
  if (list.total == 0) err << "wordloom words: no word fits " << coded_word << "\n";
  if (list.total > list.words.size()) {
    err << "wordloom words: " << list.total - list.words.size() << " more fit (--limit shows more)\n";
  }
  return list.total == 0 ? 1 : 0;
}

// The other reading of each word with an unsure letter, "like (or life)", each coded word
// once, in reading order; with `coded`, only of the words that hold that coded letter.
static std::vector<std::string> OtherReadings(const solver::Language* language, const solver::BoardReading& reading,
                                              const solver::Solution& solution, char coded = 0) {
  std::vector<std::string> others, seen;
  if (!language) return others;
  for (const solver::CodedWord& word : reading.words) {
    if (coded != 0 && word.text.find(coded) == std::string::npos) continue;
    if (std::find(seen.begin(), seen.end(), word.text) != seen.end()) continue;
    seen.push_back(word.text);
    if (const auto other = solver::OtherReading(*language, word.text, solution.key, solution.doubt))
      others.push_back(*other);
  }
  return others;
}

int HintPuzzleIn(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err,
                 std::string_view language, bool in_groups) {
  hostfs::FileLock lock;
  const std::optional<JudgedPuzzle> judged = LoadAndJudge("hint", file, apply, lock, err, language, in_groups);
  if (!judged) return 2;
  const Puzzle& puzzle = judged->puzzle;
  const judge::Judgement& judgement = judged->judgement;
  if (!judgement.consistent) {
    ReportConflicts(judgement.conflicts, out);
    return 1;
  }
  if (judgement.solved) {
    out << "Solved!\n";
    return 1;
  }
  if (!judgement.hint) {
    out << "Every letter has a guess.\n";
    return 1;
  }
  const judge::Correction& hint = *judgement.hint;
  out << hint.coded << " = " << hint.plain << "\n";
  if (hint.replaced_guess != 0)
    out << "replaces your guess " << hint.coded << " = " << hint.replaced_guess << "\n";
  if (hint.replaces_unclear) out << "replaces the differing guesses for " << hint.coded << "\n";
  if (hint.unsure) {
    out << "unsure: no surer letter is left";
    const solver::Language* table = solver::FindLanguage(
        LanguageOf(puzzle, language));  // loaded: the hint is the solver's
    const std::vector<std::string> others = OtherReadings(table, puzzle.reading, judgement.reading, hint.coded);
    if (!others.empty()) out << "; " << others.front();
    out << "\n";
  }
  if (!apply) return 0;
  std::array<char, 26> answers{};
  answers[static_cast<std::size_t>(hint.coded - 'A')] = hint.plain;
  // A correction replaces the guesses of its letter, and a guess of its plain letter for
  // another coded letter (wrong with it) goes.
  const bool replacing = judgement.kept || hint.replaced_guess != 0 || hint.replaces_unclear;
  return WriteAnswers("hint", file, puzzle, answers, err, replacing);
}

int SolvePuzzleIn(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err,
                  std::string_view language, bool in_groups) {
  hostfs::FileLock lock;
  const std::optional<JudgedPuzzle> judged = LoadAndJudge("solve", file, apply, lock, err, language, in_groups);
  if (!judged) return 2;
  const Puzzle& puzzle = judged->puzzle;
  const judge::Judgement& judgement = judged->judgement;
  if (!judgement.consistent) {
    ReportConflicts(judgement.conflicts, out);
    return 1;
  }
  const solver::Solution& solution = judgement.reading;
  bool any_unsure = false;
  const auto unsure = [&](std::size_t coded) { return solution.doubt.unsure[coded]; };
  // The words with their accents, where the language's dictionary spells them one way.
  const solver::Language* accents = solver::FindLanguage(LanguageOf(puzzle, language));
  for (int row = 0; row < kBoardRows; ++row) {
    if (RowIsEmpty(puzzle.cells, row)) continue;
    const std::string coded_line = CodedLine(puzzle.cells, row);
    std::string plain_line, marks;
    for (const char c : coded_line) {
      const int coded = solver::LetterIndex(c);
      const bool letter = coded >= 0 && solution.key[static_cast<std::size_t>(coded)] != 0;
      plain_line += letter ? solution.key[static_cast<std::size_t>(coded)] : c;
      marks += letter && unsure(static_cast<std::size_t>(coded)) ? '?' : ' ';
    }
    PrintLine(out, coded_line);
    PrintPlainLine(out, plain_line, accents);
    if (marks.find('?') != std::string::npos) {
      PrintLine(out, marks);
      any_unsure = true;
    }
  }
  std::string key = "Key:";
  for (std::size_t c = 0; c < 26; ++c) {
    if (solution.key[c] == 0) continue;
    key += std::string(" ") + static_cast<char>('A' + c) + "=" + solution.key[c] + (unsure(c) ? "?" : "");
  }
  PrintLine(out, key);
  if (any_unsure) {
    out << "? marks a letter the solver is unsure of: another reading may be right.\n";
    const std::vector<std::string> others = OtherReadings(accents, puzzle.reading, solution);
    std::string line = "Unsure:";
    for (std::size_t i = 0; i < others.size(); ++i) line += (i == 0 ? " " : ", ") + others[i];
    if (!others.empty()) PrintLine(out, line);
  }
  if (InGroups(puzzle, in_groups)) {
    // The letters run on without word divisions: the dictionary divides them.
    const std::string letters = solver::PlainLetters(puzzle.reading, solution.key);
    if (const solver::Language* english = solver::FindEnglishLanguage()) {
      std::string words;
      for (const std::string& word : solver::DivideIntoWords(*english, letters))
        words += (words.empty() ? "" : " ") + word;
      PrintLine(out, "In words: " + words);
    } else {
      PrintLine(out, "In words: " + letters + " (no dictionary to divide them)");
    }
  }
  if (!judgement.kept && judgement.wrong_count > 0) {
    // The reading above keeps the guesses; the ones it is built on against the odds are named.
    for (std::size_t c = 0; c < 26; ++c) {
      if (!judgement.wrong[c]) continue;
      const char coded = static_cast<char>('A' + c);
      out << "Suspect guess: " << coded << " = " << puzzle.reading.guesses[c] << " (without the guesses " << coded
          << " = " << judgement.correction[c] << ")\n";
    }
    out << "The solution above keeps the guesses; without them the text reads far more likely.\n";
    if (apply) err << "wordloom solve: " << file.string() << ": not changed, as guesses are suspect\n";
    return 1;
  }
  if (!apply) return 0;
  return WriteAnswers("solve", file, puzzle, solution.key, err);
}

int CheckPuzzleIn(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                  std::string_view language, bool in_groups) {
  hostfs::FileLock no_lock;
  const std::optional<JudgedPuzzle> judged = LoadAndJudge("check", file, false, no_lock, err, language, in_groups);
  if (!judged) return 2;
  out << judge::CheckLine(judged->judgement) << "\n";
  return judged->judgement.solved ? 0 : 1;
}

int ShowPuzzle(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  return ShowPuzzleIn(file, out, err, {});
}
int ListWords(std::string_view coded_word, std::string_view guesses, std::size_t limit, std::ostream& out,
              std::ostream& err) {
  return ListWordsIn(coded_word, guesses, limit, out, err, {});
}
int HintPuzzle(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err) {
  return HintPuzzleIn(file, apply, out, err, {});
}
int SolvePuzzle(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err) {
  return SolvePuzzleIn(file, apply, out, err, {});
}
int CheckPuzzle(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  return CheckPuzzleIn(file, out, err, {});
}
int HintPuzzleInGroups(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err) {
  return HintPuzzleIn(file, apply, out, err, {}, true);
}
int SolvePuzzleInGroups(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err) {
  return SolvePuzzleIn(file, apply, out, err, {}, true);
}
int CheckPuzzleInGroups(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  return CheckPuzzleIn(file, out, err, {}, true);
}

void AddSolverCommands(CLI::App& app, int& status, std::ostream& out, std::ostream& err) {
  // The options live as long as the parser: each subcommand keeps its own.
  struct Options {
    std::string file, coded_word, guesses, language;
    std::size_t limit = 30;
    bool apply = false;
    bool patristocrat = false;
  };
  auto options = std::make_shared<Options>();
  const auto file_option = [&](CLI::App* command) {
    command->add_option("FILE", options->file, "the puzzle file (.CRP)")->required();
  };
  const auto groups_option = [&](CLI::App* command) {
    command->add_flag("--patristocrat", options->patristocrat,
                      "read the text as letters without word divisions (told by its groups of five otherwise)");
  };
  const auto language_option = [&](CLI::App* command) {
    command
        ->add_option("--language", options->language,
                     "the text's language: " + solver::LanguageCodes() + " (default: detected from the coded text)")
        ->type_name("CODE")
        ->check(CLI::Validator([](std::string& value) { return solver::LanguageCodeError(value); }, "CODE"));
  };

  CLI::App* show = app.add_subcommand("show", "Show the board as text, with the letter counts");
  file_option(show);
  language_option(show);
  show->callback(
      [&status, &out, &err, options] { status = ShowPuzzleIn(options->file, out, err, options->language); });

  CLI::App* words = app.add_subcommand("words", "List dictionary words that fit a coded word");
  words->add_option("PATTERN", options->coded_word, "the coded word, as XQQX")->required();
  words->add_option("--guesses", options->guesses, "guesses already made, as q=e,x=t");
  words->add_option("--limit", options->limit, "at most this many words")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            const bool whole = !value.empty() && value.size() <= 9 &&
                               std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (whole && std::stoul(value) >= 1) return "";
            return "a number of words from 1, as --limit 10; not '" + value + "'";
          },
          "N"));
  language_option(words);
  words->callback([&status, &out, &err, options] {
    status = ListWordsIn(options->coded_word, options->guesses, options->limit, out, err, options->language);
  });

  CLI::App* hint = app.add_subcommand("hint", "Tell one more letter of the solution");
  file_option(hint);
  hint->add_flag("--apply", options->apply, "write the letter into the file");
  groups_option(hint);
  language_option(hint);
  hint->callback([&status, &out, &err, options] {
    status = HintPuzzleIn(options->file, options->apply, out, err, options->language, options->patristocrat);
  });

  CLI::App* solve = app.add_subcommand("solve", "Solve the puzzle, keeping the guesses made");
  file_option(solve);
  solve->add_flag("--apply", options->apply, "write the solution into the file's empty answer cells");
  groups_option(solve);
  language_option(solve);
  solve->callback([&status, &out, &err, options] {
    status = SolvePuzzleIn(options->file, options->apply, out, err, options->language, options->patristocrat);
  });

  CLI::App* check = app.add_subcommand("check", "Tell how many guesses agree with the solution");
  file_option(check);
  language_option(check);
  groups_option(check);
  check->callback([&status, &out, &err, options] {
    status = CheckPuzzleIn(options->file, out, err, options->language, options->patristocrat);
  });
}

void AddSolverCommands(CLI::App& app, int& status) { AddSolverCommands(app, status, std::cout, std::cerr); }

}  // namespace wordloom::companions
