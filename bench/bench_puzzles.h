// What the solver benchmarks share: the random keys they code their quotations with.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>

namespace wordloom::bench {

// A key in which no letter stands for itself, drawn by shuffling until none does, so that
// a seed gives the same keys, in the same order, as long as the benchmarks keep this.
inline std::array<int, 26> RandomDerangement(std::mt19937& random) {
  std::array<int, 26> key{};
  const auto has_fixed_letter = [&key] {
    for (int i = 0; i < 26; ++i) {
      if (key[static_cast<std::size_t>(i)] == i) return true;
    }
    return false;
  };
  do {
    for (int i = 0; i < 26; ++i) key[static_cast<std::size_t>(i)] = i;
    std::shuffle(key.begin(), key.end(), random);
  } while (has_fixed_letter());
  return key;
}

}  // namespace wordloom::bench
