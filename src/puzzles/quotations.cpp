/*
 * Builds one owned string from a quotation's views, text first, then attribution.
 */
#include "puzzles/quotations.h"

namespace wordloom::puzzles {

std::string PuzzleText(const Quotation& quotation) {
  std::string text(quotation.text);
  text += " -- ";
  text += quotation.attribution;
  return text;
}

}  // namespace wordloom::puzzles
