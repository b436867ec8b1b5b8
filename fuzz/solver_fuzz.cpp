// Fuzzes the solver on puzzle files, as `wordloom solve`, `hint` and `check` read them:
// any bytes are decoded as a .CRP file, its cells read as a board and solved, with the
// guesses as locks and without.
//
// Checked for every input the decoder takes:
//   - every coded letter of the text, and no other, gets a plain letter, two coded
//     letters never the same one, and each a confidence from 0 to 1, unsure exactly when
//     the doubt's rule says so of its evidence, whose margin is the letter's, and whose
//     shares lie in 0..1;
//   - with locks: when the guesses fit a key, each guessed coded letter keeps its guess,
//     sure, and no conflict is named; when they don't, conflicts are named;
//   - a hint names a coded letter of the text without a guess, and the solution's letter;
//     an unsure one only when every other letter without a guess is unsure too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "files/puzzle_file.h"
#include "platform/dos_errors.h"
#include "solver/board_reading.h"
#include "solver/language.h"
#include "solver/solve.h"

namespace {

using namespace wordloom::solver;

[[noreturn]] void Fail(const char* what, int letter = -1) {
  std::fprintf(stderr, "solver_fuzz: %s (coded letter %c)\n", what, letter >= 0 ? 'A' + letter : '-');
  std::abort();
}

void CheckKey(const BoardReading& reading, const Solution& solution) {
  std::array<bool, 26> taken{};
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const char plain = solution.key[i];
    if ((reading.counts[i] > 0) != (plain != 0))
      Fail("a letter of the text without a plain letter, or one outside with", c);
    if (plain == 0) continue;
    if (plain < 'a' || plain > 'z') Fail("a plain letter that is no lower-case letter", c);
    if (taken[static_cast<std::size_t>(plain - 'a')]) Fail("two coded letters read as one plain letter", c);
    taken[static_cast<std::size_t>(plain - 'a')] = true;
    const LetterDoubt& doubt = solution.doubt;
    if (!(doubt.confidence[i] >= 0.0 && doubt.confidence[i] <= 1.0)) Fail("a confidence outside 0..1", c);
    const LetterEvidence& evidence = doubt.evidence[i];
    if (evidence.margin != doubt.margin[i]) Fail("evidence of another margin", c);
    if (!(evidence.outside >= 0.0 && evidence.outside <= 1.0) ||
        !(evidence.text_outside >= 0.0 && evidence.text_outside <= 1.0) ||
        !(evidence.near_tie_words >= 0.0 && evidence.near_tie_words <= 1.0))
      Fail("a share of words outside 0..1", c);
    if (evidence.count != reading.counts[i]) Fail("evidence of another count", c);
    if (doubt.unsure[i] != UnsureOf(evidence) || doubt.confidence[i] != ConfidenceOf(evidence))
      Fail("unsure, or a confidence, not by the doubt's rule", c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wordloom::solver::SetEnglishTablePath(WORDLOOM_LANGUAGE_TABLE);
  EnglishLanguage();  // a missing table ends the run at once, saying so
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wordloom::files::PuzzlePairs pairs;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (wordloom::files::DecodePuzzle(bytes, pairs) != wordloom::platform::dos_error::kNone) return 0;
  BoardCells cells;
  for (std::size_t i = 0; i < pairs.pairs.size() && i < cells.cipher.size(); ++i) {
    cells.cipher[i] = pairs.pairs[i].first;
    cells.answer[i] = pairs.pairs[i].second;
  }
  const Language& english = EnglishLanguage();
  const BoardReading reading = ReadBoard(cells);

  const Solution free = Solve(english, reading, false);
  if (!free.consistent || !free.conflicts.empty()) Fail("a text without locks has no key");
  CheckKey(reading, free);

  const Solution locked = Solve(english, reading, true);
  if (locked.consistent != locked.conflicts.empty())
    Fail("conflicts named for a consistent key, or none for none");
  if (!locked.consistent) return 0;
  CheckKey(reading, locked);
  for (int c = 0; c < 26; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (reading.counts[i] == 0 || reading.guesses[i] == 0) continue;
    if (locked.key[i] != reading.guesses[i] || locked.doubt.unsure[i]) Fail("a guess not kept as a lock", c);
  }
  if (const auto hint = HintFrom(reading, locked.key, locked.doubt)) {
    const int c = LetterIndex(hint->coded);
    if (c < 0 || reading.counts[static_cast<std::size_t>(c)] == 0 ||
        reading.guesses[static_cast<std::size_t>(c)] != 0)
      Fail("a hint for a letter that is guessed or not in the text", c);
    if (hint->plain != locked.key[static_cast<std::size_t>(c)])
      Fail("a hint that is not the solution's letter", c);
    if (locked.doubt.unsure[static_cast<std::size_t>(c)]) {
      for (std::size_t other = 0; other < 26; ++other) {
        if (reading.counts[other] > 0 && reading.guesses[other] == 0 && !locked.doubt.unsure[other])
          Fail("an unsure hint while a sure letter is left", c);
      }
    }
  }
  return 0;
}
