// Dictionary words that fit a coded word.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "solver/language.h"

namespace wordloom::solver {

struct CandidateList {
  std::vector<std::string> words;  // at most the limit asked for, most likely first
  std::size_t total = 0;           // how many words fit in all
};

// Dictionary words fitting the coded word's pattern and the guesses (plain letter per
// coded letter, 0 for none; either case), most likely first. A coded letter with a guess
// must read as it; one without may not read as a letter guessed for another.
CandidateList Candidates(const Language& language, std::string_view coded_word,
                         const std::array<char, 26>& guesses, std::size_t limit);

// The same as word ids; `total`, when given, gets how many fit in all.
std::vector<WordId> CandidateIds(const Language& language, std::string_view coded_word,
                                 const std::array<char, 26>& guesses, std::size_t limit,
                                 std::size_t* total = nullptr);

}  // namespace wordloom::solver
