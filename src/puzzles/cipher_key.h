// Random substitution keys and encoding with them.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace wordloom::puzzles {

// Random draws that are the same for a seed on every machine: the engine is fixed by the
// C++ standard, and the draws below do not use the standard library's distributions,
// whose results differ between implementations.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  // A number from 0 to `count` - 1, every one equally likely; `count` > 0.
  std::uint64_t Below(std::uint64_t count);

 private:
  std::mt19937_64 engine_;
};

// A seed for a run without --seed.
std::uint64_t FreshSeed();

// The coded capital letter for each plain letter: key[0] codes "a" and "A".
using CipherKey = std::array<char, 26>;

// A random key in which no letter stands for itself.
CipherKey RandomKey(SeededRandom& random);

// True when the key uses each capital once and codes no letter as itself.
bool IsDerangement(const CipherKey& key);

// Each letter a-z or A-Z replaced by its coded capital; every other byte as it is.
std::string Encode(std::string_view text, const CipherKey& key);

}  // namespace wordloom::puzzles
