// The quotations that new puzzles are made from: Debian's fortunes with an attribution,
// turned into a table by tools/puzzles/make_quotations.py.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace wordloom::puzzles {

struct Quotation {
  std::string_view section;      // the fortune file it comes from ("wisdom")
  std::string_view text;         // UTF-8, line breaks and runs of blanks made one blank
  std::string_view attribution;  // "Stanislaw Lem"
};

// Every quotation of the table, in the order of the fortune files.
std::span<const Quotation> AllQuotations();

// The quotation as a puzzle holds it: "text -- attribution".
std::string PuzzleText(const Quotation& quotation);

}  // namespace wordloom::puzzles
