// What a guess does in solve mode, apart from the screen: the duplicate check, the
// return of the replaced guess to the letter pool, and the filling of the answer cells.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"

namespace wordloom::modes {

// Solve mode's blank: a cell of nothing or one space holds no letter to guess. A cell of
// two spaces is not blank here, though the solver reads it as a gap (solver::IsSpacesOnly).
bool IsEmptyOrOneSpace(std::string_view text);

// The first answer cell (1..120) holding exactly `guess`, or 0. A single space is never
// a duplicate.
int FindDuplicate(const board::Board& board, std::string_view guess);

// Puts a replaced guess back into the pool: into the entry before the first character
// of the alphabet text that orders after it, unless that is the first character or none
// does. The empty text goes nowhere.
void ReturnToPool(board::Board& board, std::string_view previous_guess);

// Applies an accepted guess at the cursor's cell: the cell's old guess goes back to the
// pool, the guess leaves it, and every cell with the same coded text (a to z folded to
// capitals) takes the guess.
// The guess is taken by value: it must not change while the cells and pool it came
// from are rewritten.
void ApplyGuess(board::Board& board, std::string guess);

}  // namespace wordloom::modes
