#include "solver/candidates.h"

#include "solver/board_reading.h"

namespace wordloom::solver {

std::vector<WordId> CandidateIds(const Language& language, std::string_view coded_word,
                                 const std::array<char, 26>& guesses, std::size_t limit,
                                 std::size_t* total) {
  std::array<int, 26> guessed_for{};  // 1 + coded letter that each plain letter is guessed for
  std::array<int, 26> lock{};         // 1 + plain letter guessed for each coded letter
  for (std::size_t coded = 0; coded < 26; ++coded) {
    const int plain = LetterIndex(guesses[coded]);
    if (plain < 0) continue;
    lock[coded] = plain + 1;
    guessed_for[static_cast<std::size_t>(plain)] = static_cast<int>(coded) + 1;
  }
  std::vector<WordId> ids;
  std::size_t fitting = 0;
  for (const std::uint32_t id : language.WordsWithPattern(Pattern(coded_word))) {
    const std::string_view word = language.Word(id);
    bool fits = true;
    for (std::size_t i = 0; i < word.size() && fits; ++i) {
      const int coded = LetterIndex(coded_word[i]);
      if (coded < 0) continue;
      const int plain = word[i] - 'a';
      const int locked = lock[static_cast<std::size_t>(coded)];
      fits = locked ? locked == plain + 1 : guessed_for[static_cast<std::size_t>(plain)] == 0;
    }
    if (!fits) continue;
    if (ids.size() < limit) ids.push_back(id);
    ++fitting;
    // Without a count asked for, the search may stop at the limit.
    if (!total && ids.size() >= limit) break;
  }
  if (total) *total = fitting;
  return ids;
}

CandidateList Candidates(const Language& language, std::string_view coded_word,
                         const std::array<char, 26>& guesses, std::size_t limit) {
  CandidateList list;
  for (const WordId id : CandidateIds(language, coded_word, guesses, limit, &list.total)) {
    list.words.emplace_back(language.Word(id));
  }
  return list;
}

}  // namespace wordloom::solver
