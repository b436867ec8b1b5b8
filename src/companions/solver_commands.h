// The solver's companion commands: show, words, hint, solve, check. Each works on a puzzle
// file at a host path, writes its answer to `out` and its complaints to `err`, and returns
// the exit status (0 success, 1 a negative answer, 2 bad usage or an unreadable file; 2
// also, said in one line, when the command needs the solver and the language's table is
// missing: words always, hint, solve and check for a puzzle without a kept plain text).
// `language` is a code of solver::kLanguages ("de"); empty: the language kept with the
// puzzle, else the one detected from its coded text (words: English).
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string_view>

namespace wordloom::companions {

// The board as text: guesses above the coded text in six rows of 20, the letters not
// used, and the letter counts, most frequent first, with their guesses.
int ShowPuzzleIn(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                 std::string_view language);

// Dictionary words for a coded word, most likely first, at most `limit`; `guesses` as
// "q=e,x=t" (coded letter = plain letter). 1 when no word fits.
int ListWordsIn(std::string_view coded_word, std::string_view guesses, std::size_t limit, std::ostream& out,
                std::ostream& err, std::string_view language);

// "Q = t": the most confident letter of the solution that has no guess yet; with `apply`
// the guess is written into the file. 1 when every letter is guessed or no key fits.
int HintPuzzleIn(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err,
                 std::string_view language, bool in_groups = false);

// The coded text with the solution under it and the key; with `apply` the solution goes
// into the answer cells that hold no guess. 1 when no key fits the guesses.
int SolvePuzzleIn(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err,
                  std::string_view language, bool in_groups = false);

// The judgement's one line ("7 right, 2 wrong, 11 to go", "7 agree, 2 disagree, 11 to go",
// "Solved!"). 0 only when solved, 1 otherwise, 2 when the puzzle or the table is missing.
int CheckPuzzleIn(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                  std::string_view language, bool in_groups = false);

// The same in the language kept with the puzzle, else detected (words: in English).
int ShowPuzzle(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
int ListWords(std::string_view coded_word, std::string_view guesses, std::size_t limit, std::ostream& out,
              std::ostream& err);
int HintPuzzle(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err);
int SolvePuzzle(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err);
int CheckPuzzle(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// A text in groups of five letters (solver::IsPatristocrat), or any text with `in_groups`,
// is solved by letter statistics, and `solve` shows its plain text divided into words
// ("In words: ..."). The same as the three above, reading any board so (--patristocrat):
int HintPuzzleInGroups(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err);
int SolvePuzzleInGroups(const std::filesystem::path& file, bool apply, std::ostream& out, std::ostream& err);
int CheckPuzzleInGroups(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// Adds the five commands, writing to `out` and `err`.
void AddSolverCommands(CLI::App& app, int& status, std::ostream& out, std::ostream& err);

}  // namespace wordloom::companions
