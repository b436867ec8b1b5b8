#include "puzzles/cipher_key.h"

#include <gtest/gtest.h>

#include <set>
#include <random>
#include <string>
#include <string_view>

namespace wordloom::puzzles {
namespace {

std::string Letters(const CipherKey& key) { return std::string(key.begin(), key.end()); }

TEST(RandomKey, NoLetterStandsForItselfAndEachIsUsedOnce) {
  for (std::uint64_t seed = 0; seed < 500; ++seed) {
    SeededRandom random(seed);
    const CipherKey key = RandomKey(random);
    std::set<char> used(key.begin(), key.end());
    EXPECT_EQ(used.size(), 26u) << "seed " << seed;
    for (std::size_t i = 0; i < key.size(); ++i) {
      EXPECT_NE(key[i], static_cast<char>('A' + i)) << "seed " << seed;
      EXPECT_TRUE(key[i] >= 'A' && key[i] <= 'Z') << "seed " << seed;
    }
  }
}

TEST(RandomKey, SameSeedSameKeyOtherSeedsOtherKeys) {
  std::set<std::string> keys;
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    SeededRandom first(seed);
    SeededRandom second(seed);
    const std::string key = Letters(RandomKey(first));
    EXPECT_EQ(key, Letters(RandomKey(second)));
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 50u);
}

// The keys a seed gives on every machine. They were worked out apart from this code, by a
// model of the algorithm in a few lines of Python: std::mt19937_64 as the standard defines
// it (the model gives its 10000th draw from the default seed, 9981545732273789042, as the
// standard says), draws of 0..n-1 that throw back those at or above the last whole
// multiple of n, the alphabet shuffled from its last letter down (letter i swapped with
// one of 0..i), and shuffled afresh until no letter stands for itself: seed 1 takes two
// shuffles, seed 7 four.
TEST(RandomKey, GivesTheKeyOfTheSeedOnEveryMachine) {
  std::mt19937_64 engine;
  engine.discard(9999);
  EXPECT_EQ(engine(), 9981545732273789042u);
  const struct {
    std::uint64_t seed;
    std::string_view key;
  } cases[] = {
      {1, "XSHVNGRPTIYQKLJMECWFDZABOU"},
      {7, "XWKFDQSGATLBIRUZHNPOVMCEJY"},
      {2026, "YDTUZQBFAOXNSRIGPHWVLJKEMC"},
  };
  for (const auto& c : cases) {
    SeededRandom random(c.seed);
    EXPECT_EQ(Letters(RandomKey(random)), c.key) << "seed " << c.seed;
  }
  SeededRandom random(1);
  EXPECT_EQ(Encode("Hello, world!", RandomKey(random)), "PNQQJ, AJCQV!");
}

TEST(IsDerangement, RefusesFixedLettersRepeatsAndNonLetters) {
  CipherKey shifted;
  for (std::size_t i = 0; i < 26; ++i) shifted[i] = static_cast<char>('A' + (i + 1) % 26);
  EXPECT_TRUE(IsDerangement(shifted));
  CipherKey fixed = shifted;
  std::swap(fixed[0], fixed[25]);  // Z -> A, A -> B ... swapped: A codes as A
  EXPECT_FALSE(IsDerangement(fixed));
  CipherKey repeated = shifted;
  repeated[3] = repeated[4];
  EXPECT_FALSE(IsDerangement(repeated));
  CipherKey lower = shifted;
  lower[0] = 'b';
  EXPECT_FALSE(IsDerangement(lower));
}

TEST(Encode, CodesBothCasesAsCapitalsAndKeepsEverythingElse) {
  CipherKey shifted;
  for (std::size_t i = 0; i < 26; ++i) shifted[i] = static_cast<char>('A' + (i + 1) % 26);
  EXPECT_EQ(Encode("Hello, World! It's Zz 42 \x82", shifted), "IFMMP, XPSME! JU'T AA 42 \x82");
}

TEST(SeededRandom, StaysBelowItsBoundAndReachesEveryValue) {
  SeededRandom random(3);
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto draw = random.Below(7);
    ASSERT_LT(draw, 7u);
    seen.insert(draw);
  }
  EXPECT_EQ(seen.size(), 7u);
}

}  // namespace
}  // namespace wordloom::puzzles
