// The solver in each language on quotations of that language read from standard input, one
// a line: each is coded with a random key in which no letter stands for itself, laid on the
// board in reading order, solved with the language's table, and its language detected from
// the coded text, then solved as the commands would without --language (in the language
// detected). Prints the puzzles not fully solved or detected wrongly (every puzzle under
// --verbose) and a summary line.
//   wordloom_languages_bench --language CODE [--seed N] [--verbose] [--tables DIR] < quotations
// --tables reads the tables from DIR (english.wlng and the others beside it) in place of the
// program's own, to compare tables made with make_language.py --output.
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "bench_puzzles.h"
#include "program_files/program_files.h"
#include "solver/board_reading.h"
#include "solver/languages.h"
#include "solver/solve.h"

int main(int argc, char** argv) {
  namespace solver = wordloom::solver;
  wordloom::bench::CommonOptions common;
  const solver::LanguageName* name = nullptr;
  std::string tables;
  for (int i = 1; i < argc; ++i) {
    if (wordloom::bench::ReadCommonOption(argc, argv, i, common)) continue;
    const std::string_view arg = argv[i];
    if (arg == "--tables" && i + 1 < argc) {
      tables = argv[++i];
    } else if (arg == "--language" && i + 1 < argc) {
      name = solver::FindLanguageName(argv[++i]);
    } else {
      name = nullptr;
      break;
    }
  }
  if (!name) {
    std::fprintf(
        stderr,
        "usage: wordloom_languages_bench --language CODE [--seed N] [--verbose] [--tables DIR] < quotations\n");
    return 2;
  }
  std::mt19937 random(common.seed);
  solver::SetEnglishTablePath(tables.empty() ? wordloom::program_files::LanguageTable()
                                             : std::filesystem::path(tables) / solver::kEnglishTableFile);
  const solver::Language* language = solver::FindLanguage(*name);
  if (!language) {
    std::fprintf(stderr, "wordloom_languages_bench: %s\n", solver::LanguageProblem(*name).c_str());
    return 2;
  }
  std::string line;
  int puzzles = 0, solved = 0, long_puzzles = 0, long_detected = 0, detected = 0, solved_as_detected = 0;
  // Of the puzzles not fully solved: those whose true key scores higher than the key found
  // (the search missed it), the rest being the model's (it prefers the wrong reading).
  int search_failures = 0;
  long letters = 0, right = 0;
  while (std::getline(std::cin, line)) {
    if (line.size() < 20 || line.size() > 120) continue;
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
    const solver::BoardReading reading = solver::ReadBoard(cells);
    const solver::Solution solution = solver::Solve(*language, reading);
    const solver::Detection detection = solver::DetectLanguage(reading);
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
    const bool detected_right = detection.language == name;
    // The true key, plain letter per coded letter (0 for a letter not in the text).
    solver::PlainKey true_key{};
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int coded = solver::LetterIndex(cells.cipher[i].size() == 1 ? cells.cipher[i][0] : ' ');
      if (coded >= 0 && plain_of_cell[i] != ' ') true_key[static_cast<std::size_t>(coded)] = plain_of_cell[i];
    }
    const double true_score = solver::ScoreKey(*language, reading, true_key);
    const double found_score = solver::ScoreKey(*language, reading, solution.key);
    if (cell_right != cell_letters && true_score > found_score) ++search_failures;
    ++puzzles;
    letters += cell_letters;
    right += cell_right;
    if (cell_right == cell_letters) ++solved;
    if (detected_right) ++detected;
    // As the commands read it without --language: in the language detected.
    if (detected_right) {
      if (cell_right == cell_letters) ++solved_as_detected;
    } else if (const solver::Language* other = detection.language ? solver::FindLanguage(*detection.language)
                                                                  : nullptr) {
      const solver::Solution read = solver::Solve(*other, reading);
      bool all = true;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const int coded = solver::LetterIndex(cells.cipher[i].size() == 1 ? cells.cipher[i][0] : ' ');
        if (coded >= 0 && plain_of_cell[i] != ' ' && read.key[static_cast<std::size_t>(coded)] != plain_of_cell[i])
          all = false;
      }
      if (all) ++solved_as_detected;
    }
    if (cell_letters >= 60) {
      ++long_puzzles;
      if (detected_right) ++long_detected;
    }
    if (common.verbose || cell_right != cell_letters || (!detected_right && cell_letters >= 60)) {
      std::printf("%s %3d/%3d %s %2.0f%% %s\n    %s\n", cell_right == cell_letters ? "ok  " : "FAIL", cell_right,
                  cell_letters, detection.language ? std::string(detection.language->code).c_str() : "--",
                  detection.sureness * 100, line.c_str(), decoded.c_str());
      if (cell_right != cell_letters) {
        std::printf("    true key %+.2f against the key found: %s\n", true_score - found_score,
                    true_score > found_score ? "search" : "model");
      }
      if (common.verbose) {
        std::printf("   ");
        for (const auto& score : detection.scores) {
          std::printf(" %s %.1f", std::string(score.language->code).c_str(), score.log_likelihood);
          if (score.solved_log_likelihood) std::printf(" (solved %.1f)", *score.solved_log_likelihood);
        }
        std::printf("\n");
      }
    }
  }
  if (puzzles == 0) return 1;
  std::printf(
      "%s: puzzles %d solved %d (%.1f %%) letters right %.2f %% detected %.1f %% (with 60 letters or more: "
      "%d of %d, %.1f %%) solved in the language detected %.1f %%; of the %d not solved, %d the search's (the true "
      "key scores higher)\n",
      std::string(name->name).c_str(), puzzles, solved, 100.0 * solved / puzzles,
      100.0 * static_cast<double>(right) / static_cast<double>(letters), 100.0 * detected / puzzles, long_detected,
      long_puzzles, long_puzzles ? 100.0 * long_detected / long_puzzles : 0.0,
      100.0 * solved_as_detected / puzzles, puzzles - solved, search_failures);
  return 0;
}
