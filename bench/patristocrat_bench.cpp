// The patristocrat solver on held-out quotations read from standard input, one a line:
// those with 60 to 90 letters (attribution included) are coded with a random key in which
// no letter stands for itself, their letters laid on the board in groups of five, three
// groups a row, and solved by letter statistics, then divided into words. Prints the
// puzzles not fully solved (every puzzle under --verbose) and a summary line: fully
// solved, letters right, time per solve (median, worst) in this process on one thread,
// and a line on the doubt: the coded letters read wrong, and right, marked unsure.
//   wordloom_patristocrat_bench [--seed N] [--verbose] [--puzzles DIR]
// --puzzles also writes each puzzle as DIR/pNNN.crp, for timing the `wordloom solve` command.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_puzzles.h"
#include "program_files/program_files.h"
#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/letter_statistics.h"
#include "solver/patristocrat.h"

int main(int argc, char** argv) {
  namespace solver = wordloom::solver;
  wordloom::bench::CommonOptions common;
  std::string puzzle_folder;
  solver::PatristocratSearch search;
  for (int i = 1; i < argc; ++i) {
    if (wordloom::bench::ReadCommonOption(argc, argv, i, common)) continue;
    const std::string_view arg = argv[i];
    if (arg == "--puzzles" && i + 1 < argc) {
      puzzle_folder = argv[++i];
    } else if (arg == "--restarts" && i + 1 < argc) {
      search.most_restarts = std::stoi(argv[++i]);
    } else if (arg == "--agreeing" && i + 1 < argc) {
      search.agreeing = std::stoi(argv[++i]);
    } else if (arg == "--rough-steps" && i + 1 < argc) {
      search.rough_steps = std::stoi(argv[++i]);
    } else if (arg == "--rough-hot" && i + 1 < argc) {
      search.rough_hot = std::stod(argv[++i]);
    } else if (arg == "--rough-cold" && i + 1 < argc) {
      search.rough_cold = std::stod(argv[++i]);
    } else if (arg == "--steps" && i + 1 < argc) {
      search.steps = std::stoi(argv[++i]);
    } else if (arg == "--hot" && i + 1 < argc) {
      search.hot = std::stod(argv[++i]);
    } else if (arg == "--cold" && i + 1 < argc) {
      search.cold = std::stod(argv[++i]);
    } else if (arg == "--screen" && i + 1 < argc) {
      search.screen = std::stod(argv[++i]);
    } else if (arg == "--polished" && i + 1 < argc) {
      search.polished = std::stoi(argv[++i]);
    } else {
      std::fprintf(
          stderr,
          "usage: wordloom_patristocrat_bench [--seed N] [--verbose] [--puzzles DIR] [--restarts N]"
          " [--agreeing N] [--rough-steps N] [--rough-hot NATS] [--rough-cold NATS] [--steps N] [--hot NATS] [--cold NATS] [--screen NATS] [--polished N] < quotations\n");
      return 2;
    }
  }
  std::mt19937 random(common.seed);
  const auto table = wordloom::program_files::LanguageTable();
  solver::SetEnglishTablePath(table);
  solver::SetEnglishLettersPath(table.parent_path() / solver::kEnglishLettersFile);
  const solver::Language* english = solver::FindEnglishLanguage();
  const solver::LetterStatistics* letters_table = solver::FindEnglishLetters();
  if (!english || !letters_table) {
    std::fprintf(stderr, "wordloom_patristocrat_bench: %s%s\n", solver::EnglishLanguageProblem().c_str(),
                 solver::EnglishLettersProblem().c_str());
    return 2;
  }
  std::string line;
  int puzzles = 0, solved = 0, search_failures = 0, letter_search_failures = 0;
  int wrong_letters = 0, wrong_unsure = 0, right_letters = 0, right_unsure = 0, solved_or_marked = 0;
  long letters = 0, right = 0;
  std::vector<double> times_ms;
  while (std::getline(std::cin, line)) {
    std::string plain;
    for (const char c : line) {
      if (solver::LetterIndex(c) >= 0) plain += static_cast<char>('a' + solver::LetterIndex(c));
    }
    if (plain.size() < 60 || plain.size() > 90) continue;
    const std::array<int, 26> key = wordloom::bench::RandomDerangement(random);
    solver::BoardCells cells;
    for (auto& cell : cells.cipher) cell = " ";
    for (auto& cell : cells.answer) cell = " ";
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const std::size_t group = i / 5, row = group / 3, cell = row * 20 + (group % 3) * 6 + i % 5;
      cells.cipher[cell] = std::string(1, static_cast<char>('A' + key[static_cast<std::size_t>(plain[i] - 'a')]));
    }
    if (!puzzle_folder.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%03d.crp", puzzles);
      std::ofstream file(puzzle_folder + name, std::ios::binary);
      for (std::size_t i = 0; i < 120; ++i) file << cells.cipher[i] << "\r\n\" \"\r\n";
    }
    const auto start = std::chrono::steady_clock::now();
    const solver::BoardReading reading = solver::ReadBoard(cells);
    const solver::Solution solution = solver::SolvePatristocrat(*letters_table, reading, false, english, search);
    const std::string found = solver::PlainLetters(reading, solution.key);
    const std::vector<std::string> words = solver::DivideIntoWords(*english, found);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times_ms.push_back(ms);
    int letters_right = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) letters_right += found[i] == plain[i];
    ++puzzles;
    letters += static_cast<long>(plain.size());
    right += letters_right;
    const bool whole = letters_right == static_cast<int>(plain.size());
    // The doubt: each coded letter of the text, right or wrong, marked unsure or not.
    {
      std::array<bool, 26> present{}, wrong{};
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto coded = static_cast<std::size_t>(key[static_cast<std::size_t>(plain[i] - 'a')]);
        present[coded] = true;
        if (found[i] != plain[i]) wrong[coded] = true;
      }
      bool all_wrong_marked = true;
      for (std::size_t c = 0; c < 26; ++c) {
        if (!present[c]) continue;
        if (wrong[c]) {
          ++wrong_letters;
          wrong_unsure += solution.doubt.unsure[c];
          all_wrong_marked = all_wrong_marked && solution.doubt.unsure[c];
        } else {
          ++right_letters;
          right_unsure += solution.doubt.unsure[c];
        }
      }
      if (all_wrong_marked) ++solved_or_marked;
    }
    if (whole) ++solved;
    if (common.verbose || !whole) {
      // Failures of the search: the true key reads likelier, by the measure the search
      // maximises, than the key found (else the measure itself prefers the wrong key).
      std::array<char, 26> true_key{};
      for (int i = 0; i < 26; ++i)
        true_key[static_cast<std::size_t>(key[static_cast<std::size_t>(i)])] = static_cast<char>('a' + i);
      const double true_score = solver::ScorePatristocrat(*letters_table, reading, true_key, english);
      const double found_score = solver::ScorePatristocrat(*letters_table, reading, solution.key, english);
      if (!whole && true_score > found_score) ++search_failures;
      const double true_letters = solver::ScorePatristocrat(*letters_table, reading, true_key);
      const double found_letters = solver::ScorePatristocrat(*letters_table, reading, solution.key);
      if (!whole && true_letters > found_letters) ++letter_search_failures;
      std::string divided;
      for (const auto& word : words) divided += (divided.empty() ? "" : " ") + word;
      std::printf("%s %3d/%3zu %7.1f ms  %s\n    %s\n    true key %.2f, found %.2f: %s\n", whole ? "ok  " : "FAIL",
                  letters_right, plain.size(), ms, line.c_str(), divided.c_str(), true_score, found_score,
                  true_score > found_score ? "SEARCH" : "MODEL");
    }
  }
  std::sort(times_ms.begin(), times_ms.end());
  if (puzzles == 0) return 1;
  std::printf(
      "puzzles %d solved %d (%.1f %%) letters right %.2f %% median %.1f ms worst %.1f ms; not solved: %d by the "
      "search, %d by the measure (by the letters alone: the true key likelier in %d)\n",
      puzzles, solved, 100.0 * solved / puzzles, 100.0 * static_cast<double>(right) / static_cast<double>(letters),
      times_ms[times_ms.size() / 2], times_ms.back(), search_failures, puzzles - solved - search_failures,
      letter_search_failures);
  std::printf(
      "coded letters wrong %d, marked unsure %.1f %%; right %d, marked unsure %.2f %%; solved or every wrong "
      "letter marked %.1f %%\n",
      wrong_letters, wrong_letters ? 100.0 * wrong_unsure / wrong_letters : 0.0, right_letters,
      right_letters ? 100.0 * right_unsure / right_letters : 0.0, 100.0 * solved_or_marked / puzzles);
  return 0;
}
