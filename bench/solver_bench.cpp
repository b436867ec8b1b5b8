// Accuracy of the solver on quotations read from standard input, one a line: each is
// encoded with a random key in which no letter stands for itself, laid on the board in
// reading order and solved. Prints the puzzles not fully solved (with every puzzle under
// --verbose), then how well the solver's doubt marks its wrong letters, then a summary line.
//   wordloom_solver_bench [--seed N] [--verbose] [--puzzles DIR] [--language FILE] [--margins FILE]
// --puzzles also writes each puzzle as DIR/pNNN.crp, for timing the `wordloom solve` command;
// --language solves with another table file of tools/solver/make_language.py than the
// program's own (build/language/english.wlng, found as the program finds it);
// --margins writes each coded letter of each puzzle as a line "PUZZLE RIGHT MARGIN COUNT
// OUTSIDE ATTRIBUTION_ONLY COMMONEST TEXT_OUTSIDE OVER_TRUE Xp NEAR_TIE_WORDS UNSURE LETTERS"
// (the puzzle's number from 0; RIGHT 1 or 0; the evidence of its doubt,
// solver::LetterEvidence; how much more likely the key found is than the true key; the
// coded letter and its plain letter; then the rest of its evidence, whether the doubt marks
// it unsure, 1 or 0, and the letters of the puzzle's text), for fitting the doubt's model
// (bench/doubt_fit.py).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_puzzles.h"
#include "program_files/program_files.h"
#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/solve.h"

namespace {

// A puzzle file line by the format's rules: a letter unquoted (a quoted "X" stands for a
// lone double quote), anything else quoted.
std::string FileLine(char cell) {
  if (cell == '"') return "\"X\"\r\n";
  if (wordloom::solver::LetterIndex(cell) >= 0) return std::string(1, cell) + "\r\n";
  return std::string("\"") + cell + "\"\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  namespace solver = wordloom::solver;
  wordloom::bench::CommonOptions common;
  std::string puzzle_folder;
  std::string language_file;
  std::string margins_file;
  for (int i = 1; i < argc; ++i) {
    if (wordloom::bench::ReadCommonOption(argc, argv, i, common)) continue;
    const std::string_view arg = argv[i];
    if (arg == "--puzzles" && i + 1 < argc) {
      puzzle_folder = argv[++i];
    } else if (arg == "--language" && i + 1 < argc) {
      language_file = argv[++i];
    } else if (arg == "--margins" && i + 1 < argc) {
      margins_file = argv[++i];
    } else {
      std::fprintf(
          stderr,
          "usage: wordloom_solver_bench [--seed N] [--verbose] [--puzzles DIR] [--language FILE] [--margins FILE] "
          "< quotations\n");
      return 2;
    }
  }
  std::mt19937 random(common.seed);
  solver::SetEnglishTablePath(language_file.empty() ? wordloom::program_files::LanguageTable()
                                                    : std::filesystem::path(language_file));
  const solver::Language* english = solver::FindEnglishLanguage();
  if (!english) {
    std::fprintf(stderr, "wordloom_solver_bench: %s\n", solver::EnglishLanguageProblem().c_str());
    return 2;
  }
  const solver::Language& language = *english;
  std::string line;
  int puzzles = 0, solved = 0;
  long letters = 0, right = 0;
  std::vector<double> times_ms;
  // The doubt: coded letters of each puzzle read wrong and right, and of them the unsure;
  // puzzles solved or with every wrong letter unsure.
  long wrong_letters = 0, wrong_unsure = 0, right_letters = 0, right_unsure = 0;
  int solved_or_marked = 0;
  std::ofstream margins;
  if (!margins_file.empty()) margins.open(margins_file);
  while (std::getline(std::cin, line)) {
    if (line.empty() || line.size() > 120) continue;
    const std::array<int, 26> key = wordloom::bench::RandomDerangement(random);
    solver::BoardCells cells;
    std::string plain_of_cell(120, ' ');
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int letter = solver::LetterIndex(line[i]);
      if (letter >= 0) {
        cells.cipher[i] = std::string(1, static_cast<char>('A' + key[static_cast<std::size_t>(letter)]));
        plain_of_cell[i] = static_cast<char>('a' + letter);
      } else {
        cells.cipher[i] = std::string(1, line[i]);
      }
    }
    if (!puzzle_folder.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%03d.crp", puzzles);
      std::ofstream file(puzzle_folder + name, std::ios::binary);
      for (std::size_t i = 0; i < 120; ++i)
        file << FileLine(i < line.size() ? cells.cipher[i][0] : ' ') << FileLine(' ');
    }
    const auto start = std::chrono::steady_clock::now();
    const solver::BoardReading reading = solver::ReadBoard(cells);
    const solver::Solution solution = solver::Solve(language, reading);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times_ms.push_back(ms);
    int cell_letters = 0, cell_right = 0;
    std::string decoded;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int coded = solver::LetterIndex(cells.cipher[i].size() == 1 ? cells.cipher[i][0] : ' ');
      if (coded < 0 || plain_of_cell[i] == ' ') {
        decoded += line[i];
        continue;
      }
      ++cell_letters;
      const char got = solution.key[static_cast<std::size_t>(coded)];
      decoded += got ? got : '?';
      if (got == plain_of_cell[i]) ++cell_right;
    }
    std::array<char, 26> true_key{};
    for (int i = 0; i < 26; ++i)
      true_key[static_cast<std::size_t>(key[static_cast<std::size_t>(i)])] = static_cast<char>('a' + i);
    // How much more likely the key found reads than the true key (0 or less when solved).
    const double found_over_true = margins_file.empty() ? 0.0
                                                        : solver::ScoreKey(language, reading, solution.key) -
                                                              solver::ScoreKey(language, reading, true_key);
    bool every_wrong_marked = true;
    std::string unsure_letters;
    for (std::size_t c = 0; c < 26; ++c) {
      if (reading.counts[c] == 0) continue;
      const bool letter_right = solution.key[c] == true_key[c];
      const bool unsure = solution.doubt.unsure[c];
      if (unsure) unsure_letters += static_cast<char>('A' + c);
      if (letter_right) {
        ++right_letters;
        right_unsure += unsure ? 1 : 0;
      } else {
        ++wrong_letters;
        wrong_unsure += unsure ? 1 : 0;
        every_wrong_marked = every_wrong_marked && unsure;
      }
      if (margins.is_open()) {
        const solver::LetterEvidence& e = solution.doubt.evidence[c];
        margins << puzzles << ' ' << (letter_right ? 1 : 0) << ' ' << e.margin << ' ' << e.count << ' '
                << e.outside << ' ' << (e.attribution_only ? 1 : 0) << ' ' << e.commonest << ' ' << e.text_outside
                << ' ' << found_over_true << ' ' << static_cast<char>('A' + c) << solution.key[c] << ' '
                << e.near_tie_words << ' ' << (unsure ? 1 : 0) << ' ' << cell_letters << '\n';
      }
    }
    if (every_wrong_marked) ++solved_or_marked;
    ++puzzles;
    letters += cell_letters;
    right += cell_right;
    if (cell_right == cell_letters) ++solved;
    if (common.verbose || cell_right != cell_letters) {
      const double true_score = solver::ScoreKey(language, reading, true_key);
      const double found_score = solver::ScoreKey(language, reading, solution.key);
      std::printf("%s %3d/%3d %7.1f ms  %s\n    %s\n    true key %.2f, found %.2f: %s; unsure: %s%s\n",
                  cell_right == cell_letters ? "ok  " : "FAIL", cell_right, cell_letters, ms, line.c_str(),
                  decoded.c_str(), true_score, found_score, true_score > found_score ? "SEARCH" : "MODEL",
                  unsure_letters.empty() ? "none" : unsure_letters.c_str(),
                  every_wrong_marked ? "" : " (a wrong letter sure)");
    }
  }
  std::sort(times_ms.begin(), times_ms.end());
  if (puzzles == 0) return 1;
  std::printf(
      "doubt: wrong letters unsure %ld of %ld (%.1f %%), right letters unsure %ld of %ld (%.2f %%), "
      "puzzles solved or with every wrong letter unsure %d (%.1f %%)\n",
      wrong_unsure, wrong_letters,
      wrong_letters ? 100.0 * static_cast<double>(wrong_unsure) / static_cast<double>(wrong_letters) : 0.0,
      right_unsure, right_letters,
      right_letters ? 100.0 * static_cast<double>(right_unsure) / static_cast<double>(right_letters) : 0.0,
      solved_or_marked, 100.0 * solved_or_marked / puzzles);
  std::printf("puzzles %d solved %d (%.1f %%) letters right %.2f %% median %.1f ms worst %.1f ms\n", puzzles,
              solved, 100.0 * solved / puzzles, 100.0 * static_cast<double>(right) / static_cast<double>(letters),
              times_ms[times_ms.size() / 2], times_ms.back());
  return 0;
}
