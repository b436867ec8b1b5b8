// The tests read the English table from the build's shared cache (build/language/), where
// the build made it; the real program, run by some tests, finds it from its own place.
#include "solver/language.h"
#include "solver/letter_statistics.h"

namespace {

const bool kNamed = [] {
  wordloom::solver::SetEnglishTablePath(WORDLOOM_LANGUAGE_TABLE);
  wordloom::solver::SetEnglishLettersPath(WORDLOOM_LETTER_TABLE);
  return true;
}();

}  // namespace
