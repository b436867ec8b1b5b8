/*
 * Builds the text in three passes. The first splits words at hyphens, finds or adds each part's
 * unit and lists the tokens; the second counts where units open or close a part, which needs the
 * finished token list; the third collects the letters. Tokens hold unit indexes, so they stay
 * valid while the units' vector grows.
 */
#include "solver/solve_units.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace wordloom::solver::solving {

Text ReadUnits(const BoardReading& reading) {
  Text text;
  std::unordered_map<std::string, int> index;  // coded part, "@" appended in the attribution
  for (const CodedWord& word : reading.words) {
    std::string_view rest = word.text;
    bool after_break = word.after_break;
    while (!rest.empty()) {  // hyphenated words are scored part by part
      const std::size_t hyphen = rest.find('-');
      std::string part(rest.substr(0, hyphen));
      rest = hyphen == std::string_view::npos ? std::string_view{} : rest.substr(hyphen + 1);
      while (!part.empty() && part.back() == '\'') part.pop_back();
      while (!part.empty() && part.front() == '\'') part.erase(part.begin());
      if (part.empty()) continue;
      // The size is read before the unit is added, so it is the index the new unit gets.
      auto [it, added] = index.try_emplace(part + (word.in_attribution ? "@" : ""),
                                           static_cast<int>(text.units.size()));
      if (added) {
        text.units.emplace_back();
        text.units.back().coded = part;
        text.units.back().attribution = word.in_attribution;
      }
      Unit& unit = text.units[static_cast<std::size_t>(it->second)];
      ++unit.occurrences;
      // In "AB-CD." the full stop counts for CD only.
      if (rest.empty() && word.before_full_stop) ++unit.full_stops;
      text.tokens.push_back(Token{it->second, after_break || text.tokens.empty()});
      // A break before AB-CD opens a part at AB alone, so AB and CD can still pair.
      after_break = false;
    }
  }
  for (std::size_t t = 0; t < text.tokens.size(); ++t) {
    Unit& unit = text.units[static_cast<std::size_t>(text.tokens[t].unit)];
    unit.starts += text.tokens[t].after_break ? 1 : 0;
    unit.ends += t + 1 == text.tokens.size() || text.tokens[t + 1].after_break ? 1 : 0;
  }
  for (Unit& unit : text.units) {
    for (std::size_t i = 0; i < unit.coded.size(); ++i) {
      // Apostrophes are skipped but still take a position: A'BA gives first positions 0 and 2.
      const int c = LetterIndex(unit.coded[i]);
      if (c < 0) continue;
      unit.letters |= Bit(c);
      if (std::find(unit.distinct.begin(), unit.distinct.end(), c) == unit.distinct.end()) {
        unit.distinct.push_back(c);
        unit.first_position.push_back(i);
      }
    }
    text.letters |= unit.letters;
  }
  return text;
}

}  // namespace wordloom::solver::solving
