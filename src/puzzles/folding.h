// Letters with accents as their base letters, as newspapers code a cryptogram: "Größe" is
// coded as "Grosse", "niño" as "nino".
#pragma once

#include <string>
#include <string_view>

namespace wordloom::puzzles {

// `utf8_text` with each Latin letter with an accent (À to ÿ, Œ, Š, Ž, Ÿ and their small
// letters) as its base letter or letters (ß and ẞ as ss and SS, Æ as AE, Þ as TH), keeping
// its case; `folded` counts the letters changed. Everything else stays as it is.
std::string FoldAccents(std::string_view utf8_text, int& folded);

}  // namespace wordloom::puzzles
