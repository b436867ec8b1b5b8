// Accuracy of the solver on quotations read from standard input, one a line: each is
// encoded with a random key in which no letter stands for itself, laid on the board in
// reading order and solved. Prints one line per puzzle (solved?, letters right, ms) and a
// summary.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/solve.h"

int main(int argc, char** argv) {
  namespace solver = wordloom::solver;
  const unsigned seed = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1;
  const bool verbose = argc > 2;
  std::mt19937 random(seed);
  const solver::Language& language = solver::EnglishLanguage();
  std::string line;
  int puzzles = 0, solved = 0;
  long letters = 0, right = 0;
  std::vector<double> times_ms;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line.size() > 120) continue;
    std::array<int, 26> key{};
    do {
      for (int i = 0; i < 26; ++i) key[static_cast<std::size_t>(i)] = i;
      std::shuffle(key.begin(), key.end(), random);
    } while ([&] {
      for (int i = 0; i < 26; ++i) {
        if (key[static_cast<std::size_t>(i)] == i) return true;
      }
      return false;
    }());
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
    {
      std::string truth(26, 'a');
      for (int i = 0; i < 26; ++i) truth[static_cast<std::size_t>(key[static_cast<std::size_t>(i)])] = static_cast<char>('a' + i);
      setenv("T_TRUE_KEY", truth.c_str(), 1);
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
    ++puzzles;
    letters += cell_letters;
    right += cell_right;
    if (cell_right == cell_letters) ++solved;
    if (verbose || cell_right != cell_letters) {
      std::array<char, 26> true_key{};
      for (int i = 0; i < 26; ++i) true_key[static_cast<std::size_t>(key[static_cast<std::size_t>(i)])] = static_cast<char>('a' + i);
      const double true_score = solver::ScoreKey(language, reading, true_key);
      const double found_score = solver::ScoreKey(language, reading, solution.key);
      std::printf("%s %3d/%3d %7.1f ms  %s\n    %s\n    true key %.2f, found %.2f: %s\n",
                  cell_right == cell_letters ? "ok  " : "FAIL", cell_right, cell_letters, ms, line.c_str(),
                  decoded.c_str(), true_score, found_score, true_score > found_score ? "SEARCH" : "MODEL");
    }
  }
  std::sort(times_ms.begin(), times_ms.end());
  if (puzzles == 0) return 1;
  std::printf("puzzles %d solved %d (%.1f %%) letters right %.2f %% median %.1f ms worst %.1f ms\n", puzzles, solved,
              100.0 * solved / puzzles, 100.0 * static_cast<double>(right) / static_cast<double>(letters),
              times_ms[times_ms.size() / 2], times_ms.back());
  return 0;
}
