// The judgement of guesses on quotations read from standard input, one a line: each is
// encoded with a random key in which no letter stands for itself and laid on the board in
// reading order, then guessed on twice.
//   planted: the three most frequent coded letters guessed right, the fourth wrong (a
//            random plain letter that is neither its true one nor one of the three guesses);
//   control: three coded letters chosen at random, guessed right.
// For each margin it prints how often the planted wrong guess is named suspect with its
// true letter as the correction, and how often a control's right guess is called suspect,
// each split by whether the solve without the guesses read the whole text right.
//   wordloom_suspect_bench [--seed N] [--verbose] < quotations
#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_puzzles.h"
#include "judge/judgement.h"
#include "program_files/program_files.h"
#include "solver/board_reading.h"
#include "solver/language.h"

namespace {

namespace solver = wordloom::solver;
namespace judge = wordloom::judge;

constexpr std::array<double, 10> kMargins = {0, 2, 4, 6, 8, 10, 12, 15, 20, 30};

struct Tally {
  int boards = 0;
  std::array<int, kMargins.size()> hits{};  // planted: named and corrected; control: a right guess suspect
};

// Guesses `letters` (coded, 0..25) as `plain` on the board's answer cells.
void Guess(solver::BoardCells& cells, int coded, char plain) {
  for (std::size_t i = 0; i < cells.cipher.size(); ++i) {
    if (cells.cipher[i].size() == 1 && solver::LetterIndex(cells.cipher[i][0]) == coded)
      cells.answer[i] = std::string(1, plain);
  }
}

}  // namespace

int main(int argc, char** argv) {
  wordloom::bench::CommonOptions common;
  for (int i = 1; i < argc; ++i) {
    if (!wordloom::bench::ReadCommonOption(argc, argv, i, common)) {
      std::fprintf(stderr, "usage: wordloom_suspect_bench [--seed N] [--verbose] < quotations\n");
      return 2;
    }
  }
  solver::SetEnglishTablePath(wordloom::program_files::LanguageTable());
  const solver::Language* english = solver::FindEnglishLanguage();
  if (!english) {
    std::fprintf(stderr, "wordloom_suspect_bench: %s\n", solver::EnglishLanguageProblem().c_str());
    return 2;
  }
  const solver::Language& language = *english;
  std::mt19937 random(common.seed);
  // [planted, control][free solve right, wrong]
  Tally tallies[2][2];
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line.size() > 120) continue;
    const std::array<int, 26> key = wordloom::bench::RandomDerangement(random);
    solver::BoardCells board;
    board.answer.fill(std::string(1, ' '));
    std::array<char, 26> truth{};  // plain letter of each coded letter
    for (std::size_t i = 0; i < 120; ++i) {
      const char c = i < line.size() ? line[i] : ' ';
      const int letter = solver::LetterIndex(c);
      if (letter >= 0) {
        const int coded = key[static_cast<std::size_t>(letter)];
        board.cipher[i] = std::string(1, static_cast<char>('A' + coded));
        truth[static_cast<std::size_t>(coded)] = static_cast<char>('a' + letter);
      } else {
        board.cipher[i] = std::string(1, c);
      }
    }
    const solver::BoardReading bare = solver::ReadBoard(board);
    std::vector<int> coded_letters;
    for (int c = 0; c < 26; ++c) {
      if (bare.counts[static_cast<std::size_t>(c)] > 0) coded_letters.push_back(c);
    }
    if (coded_letters.size() < 5) continue;
    std::stable_sort(coded_letters.begin(), coded_letters.end(), [&](int a, int b) {
      return bare.counts[static_cast<std::size_t>(a)] > bare.counts[static_cast<std::size_t>(b)];
    });

    // Planted: three right, the fourth wrong.
    solver::BoardCells planted = board;
    std::vector<char> used;
    for (int n = 0; n < 3; ++n) {
      Guess(planted, coded_letters[static_cast<std::size_t>(n)],
            truth[static_cast<std::size_t>(coded_letters[static_cast<std::size_t>(n)])]);
      used.push_back(truth[static_cast<std::size_t>(coded_letters[static_cast<std::size_t>(n)])]);
    }
    const int wrong_letter = coded_letters[3];
    const char true_plain = truth[static_cast<std::size_t>(wrong_letter)];
    char wrong_plain = 0;
    do {
      wrong_plain = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
    } while (wrong_plain == true_plain || std::find(used.begin(), used.end(), wrong_plain) != used.end());
    Guess(planted, wrong_letter, wrong_plain);

    // Control: three right guesses on random coded letters.
    solver::BoardCells control = board;
    std::vector<int> shuffled = coded_letters;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (int n = 0; n < 3; ++n)
      Guess(control, shuffled[static_cast<std::size_t>(n)],
            truth[static_cast<std::size_t>(shuffled[static_cast<std::size_t>(n)])]);

    const double every = -std::numeric_limits<double>::infinity();  // every disagreeing guess suspect
    const solver::BoardReading planted_reading = solver::ReadBoard(planted);
    const solver::BoardReading control_reading = solver::ReadBoard(control);
    const judge::Judgement p = judge::Judge(language, planted_reading, std::nullopt, every);
    const judge::Judgement k = judge::Judge(language, control_reading, std::nullopt, every);
    const bool free_right = [&] {
      for (const int c : coded_letters) {
        if (p.free_key[static_cast<std::size_t>(c)] != truth[static_cast<std::size_t>(c)]) return false;
      }
      return true;
    }();
    const auto w = static_cast<std::size_t>(wrong_letter);
    const bool corrected = p.wrong[w] && p.correction[w] == true_plain;
    const bool control_suspect = k.wrong_count > 0;
    Tally& planted_tally = tallies[0][free_right ? 0 : 1];
    Tally& control_tally = tallies[1][free_right ? 0 : 1];
    ++planted_tally.boards;
    ++control_tally.boards;
    for (std::size_t m = 0; m < kMargins.size(); ++m) {
      // A guess is suspect at margin m when the reading with the guesses is less likely by more.
      if (corrected && p.doubt > kMargins[m]) ++planted_tally.hits[m];
      if (control_suspect && k.doubt > kMargins[m]) ++control_tally.hits[m];
    }
    if (common.verbose || !corrected || (control_suspect && k.doubt > judge::kSuspectMargin) ||
        (corrected && p.doubt <= judge::kSuspectMargin)) {
      std::printf("%s planted %c=%c (true %c): %s, doubt %.2f; control doubt %.2f%s\n    %s\n",
                  free_right ? "free-right" : "free-wrong", 'A' + wrong_letter, wrong_plain, true_plain,
                  corrected    ? "corrected"
                  : p.wrong[w] ? "named, wrong correction"
                               : "not named",
                  p.doubt, k.doubt, control_suspect ? " (a right guess disagrees)" : "", line.c_str());
    }
  }
  const auto percent = [](int n, int of) { return of == 0 ? 0.0 : 100.0 * n / of; };
  std::printf(
      "margin | planted named and corrected: all, free solve right, free solve wrong | controls with a right guess suspect: all, right, wrong\n");
  for (std::size_t m = 0; m < kMargins.size(); ++m) {
    const int pb = tallies[0][0].boards + tallies[0][1].boards, ph = tallies[0][0].hits[m] + tallies[0][1].hits[m];
    const int cb = tallies[1][0].boards + tallies[1][1].boards, ch = tallies[1][0].hits[m] + tallies[1][1].hits[m];
    std::printf(
        "%5.1f%s | %5.1f %% (%d/%d) | %5.1f %% (%d/%d) | %5.1f %% (%d/%d) | %5.2f %% (%d/%d) | %5.2f %% (%d/%d) | %5.2f %% (%d/%d)\n",
        kMargins[m], kMargins[m] == judge::kSuspectMargin ? "*" : " ", percent(ph, pb), ph, pb,
        percent(tallies[0][0].hits[m], tallies[0][0].boards), tallies[0][0].hits[m], tallies[0][0].boards,
        percent(tallies[0][1].hits[m], tallies[0][1].boards), tallies[0][1].hits[m], tallies[0][1].boards,
        percent(ch, cb), ch, cb, percent(tallies[1][0].hits[m], tallies[1][0].boards), tallies[1][0].hits[m],
        tallies[1][0].boards, percent(tallies[1][1].hits[m], tallies[1][1].boards), tallies[1][1].hits[m],
        tallies[1][1].boards);
  }
  return 0;
}
