// Texts coded without their word divisions, in groups of five letters (patristocrats):
// told from a board's shape, solved by letter statistics (the letter and the four before
// it) by annealing with restarts, and the plain text divided into words by the
// dictionary.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/letter_statistics.h"
#include "solver/solve.h"

namespace wordloom::solver {

// The letters of a group: five, and the last group of a text may hold fewer.
inline constexpr int kGroupLetters = 5;
// A board in groups has at least this many of them (two five-letter words are a sentence).
inline constexpr int kLeastGroups = 3;

// Whether the board reads as a text in groups: at least kLeastGroups words, every one of
// five letters (nothing but letters) but the last, which has one to five, and no marks
// between them.
bool IsPatristocrat(const BoardReading& reading);

// The coded letters of the text in reading order, 0..25 each.
std::vector<int> CodedLetters(const BoardReading& reading);

// How the search goes: restarts until the lowest key has been met `agreeing` times, or
// after `most_restarts`; each anneals a random key by the costs of a letter after the
// three before it (`rough_steps` swaps from `rough_hot` to `rough_cold`, natural log), then
// after the four before it (`steps` from `hot` to `cold`; a swap whose rough rise passes
// the rise allowed by more than `screen` is refused unweighed), and climbs. The `polished`
// lowest keys met are weighed with their words. The defaults were chosen on
// bench/patristocrat.sh; the benchmark tries others.
struct PatristocratSearch {
  int most_restarts = 60;
  int agreeing = 8;
  int rough_steps = 40000;
  double rough_hot = 20.0;
  double rough_cold = 1.0;
  int steps = 10000;
  double hot = 6.0;
  double cold = 1.0;
  double screen = 3.0;
  int polished = 12;
};

// The most likely key for the letters of the text read as one run; with
// `keep_guesses_as_locks` the board's guesses stay (sure letters), and two coded letters
// sharing a guess leave it inconsistent with the pair named in `conflicts`. With a
// `language`, the keys near the best one are weighed by the words they divide into too
// (its measure and its doubt count the words). The same text and guesses give the
// same solution.
Solution SolvePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                           bool keep_guesses_as_locks = true, const Language* language = nullptr);
Solution SolvePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                           bool keep_guesses_as_locks, const Language* language,
                           const PatristocratSearch& settings);

// How likely the run of letters reads under `key` (natural log), with a `language` its
// words' likelihood counted as SolvePatristocrat() counts it: what the search maximises.
double ScorePatristocrat(const LetterStatistics& statistics, const BoardReading& reading,
                         const std::array<char, 26>& key, const Language* language = nullptr);

// How sure the run reads under `key` letter by letter (LetterDoubt, unsure within a
// margin wider than the word solver's kUnsureMargin): against the best key one swap away
// that reads the letter otherwise, and against each of `rivals` where it reads it
// otherwise; with a `language` the words count.
LetterDoubt PatristocratDoubt(const LetterStatistics& statistics, const BoardReading& reading, const PlainKey& key,
                              const std::vector<PlainKey>& rivals, const Language* language = nullptr);

// `letters` (a-z) divided into the dictionary's words, the most likely division; a run
// that no word fits stays as it is.
std::vector<std::string> DivideIntoWords(const Language& language, std::string_view letters);

// The plain letters of the text under `key` (0 for a coded letter without one: '.').
std::string PlainLetters(const BoardReading& reading, const std::array<char, 26>& key);

}  // namespace wordloom::solver
