#include "puzzles/cipher_key.h"

#include <limits>

namespace wordloom::puzzles {

std::uint64_t SeededRandom::Below(std::uint64_t count) {
  // Draws above the last whole multiple of `count` are thrown back, so no number is
  // favoured.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                              std::numeric_limits<std::uint64_t>::max() % count;
  for (;;) {
    const std::uint64_t draw = engine_();
    if (draw < limit) return draw % count;
  }
}

std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

CipherKey RandomKey(SeededRandom& random) {
  CipherKey key;
  // Shuffles until no letter stays in place; about one shuffle in three succeeds.
  do {
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>('A' + i);
    for (std::size_t i = key.size() - 1; i > 0; --i)
      std::swap(key[i], key[static_cast<std::size_t>(random.Below(i + 1))]);
  } while (!IsDerangement(key));
  return key;
}

bool IsDerangement(const CipherKey& key) {
  std::array<bool, 26> used{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] < 'A' || key[i] > 'Z') return false;
    const auto coded = static_cast<std::size_t>(key[i] - 'A');
    if (coded == i || used[coded]) return false;
    used[coded] = true;
  }
  return true;
}

std::string Encode(std::string_view text, const CipherKey& key) {
  std::string coded(text);
  for (char& c : coded) {
    if (c >= 'a' && c <= 'z') c = key[static_cast<std::size_t>(c - 'a')];
    else if (c >= 'A' && c <= 'Z') c = key[static_cast<std::size_t>(c - 'A')];
  }
  return coded;
}

}  // namespace wordloom::puzzles
