// The board's shape, for every layer that holds, shows or reads a board: 6 rows of 20
// cells, numbered 1 to 120 in reading order.
#pragma once

namespace wordloom {

inline constexpr int kBoardRows = 6;
inline constexpr int kBoardColumns = 20;
inline constexpr int kBoardCells = kBoardRows * kBoardColumns;

}  // namespace wordloom
