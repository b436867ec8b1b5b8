// What the solver benchmarks share: the options every one of them takes, and the random
// keys they code their quotations with.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace wordloom::bench {

// --seed N (the keys' seed) and --verbose (a line for every quotation).
struct CommonOptions {
  unsigned seed = 1;
  bool verbose = false;
};

// Reads the option at argv[i] into `options` (moving i past its value) when it is one of
// the common ones; false when it is not, for the benchmark's own options to read.
inline bool ReadCommonOption(int argc, char** argv, int& i, CommonOptions& options) {
  const std::string_view arg = argv[i];
  if (arg == "--seed" && i + 1 < argc) {
    options.seed = static_cast<unsigned>(std::stoul(argv[++i]));
    return true;
  }
  if (arg == "--verbose") {
    options.verbose = true;
    return true;
  }
  return false;
}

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
