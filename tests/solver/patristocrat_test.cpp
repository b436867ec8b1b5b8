#include "solver/patristocrat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "solver/board_cells.h"
#include "solver/letter_statistics.h"
#include "support/shift_code.h"

namespace wordloom::solver {
namespace {

using testing::CellsFromText;

// The letters of `plain` shifted by 7 (no letter stands for itself), in groups of five,
// three groups a row of 20 cells.
std::string GroupedBoard(std::string_view plain) {
  std::string letters;
  for (const char c : plain) {
    if (c >= 'a' && c <= 'z') letters += testing::ShiftedLetter(c);
  }
  std::string cells(120, ' ');
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const std::size_t group = i / 5;
    cells[group / 3 * 20 + group % 3 * 6 + i % 5] = letters[i];
  }
  return cells;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(Patristocrat, ToldByItsGroupsOfFive) {
  const struct {
    const char* cipher;
    bool groups;
  } cases[] = {
      {"ABCDE FGHIJ KLMNO PQ", true},
      {"ABCDE FGHIJ KLMNO", true},
      {"ABCDE FGHIJ KLMNO   PQRST UVWXY", true},  // on to the next row
      {"abcde fghij klmno", true},                // either case
      {"ABCDE FGHIJ", false},                     // two groups are no more than two words
      {"ABCDE FGHIJ KLMN OPQRS", false},          // a short group before the last
      {"ABCDE FGHIJ KLMNOP", false},              // the last one longer
      {"ABCDE, FGHIJ KLMNO", false},              // a mark between groups
      {"ABCDE FGHIJ KLMNO.", false},              // a mark after them
      {"ABC'E FGHIJ KLMNO", false},               // an apostrophe inside
      {"THE QUICK BROWN FOX", false},             // words
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPatristocrat(ReadBoard(CellsFromText(c.cipher))), c.groups) << '"' << c.cipher << '"';
  }
}

TEST(Patristocrat, DividesLettersIntoTheDictionarysWords) {
  const Language& english = EnglishLanguage();
  EXPECT_EQ(Joined(DivideIntoWords(english, "thequickbrownfoxjumpsoverthelazydog")),
            "the quick brown fox jumps over the lazy dog");
  // An apostrophe the groups lost is no obstacle; letters no word fits stay together.
  EXPECT_EQ(Joined(DivideIntoWords(english, "idontknow")), "i dont know");
  EXPECT_EQ(Joined(DivideIntoWords(english, "")), "");
}

class PatristocratSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    letters_ = FindEnglishLetters();
    ASSERT_NE(letters_, nullptr) << EnglishLettersProblem();
  }
  const LetterStatistics* letters_ = nullptr;
};

constexpr std::string_view kAusten =
    "it is a truth universally acknowledged that a single man in possession of a good fortune must be";

TEST_F(PatristocratSolve, SolvesAndDividesIntoWords) {
  const BoardReading reading = ReadBoard(CellsFromText(GroupedBoard(kAusten)));
  ASSERT_TRUE(IsPatristocrat(reading));
  const Solution solution = SolvePatristocrat(*letters_, reading, true, &EnglishLanguage());
  ASSERT_TRUE(solution.consistent);
  const std::string plain = PlainLetters(reading, solution.key);
  EXPECT_EQ(plain, "itisatruthuniversallyacknowledgedthatasinglemaninpossessionofagoodfortunemustbe");
  EXPECT_EQ(Joined(DivideIntoWords(EnglishLanguage(), plain)), kAusten);
  // The same text gives the same solution.
  EXPECT_EQ(SolvePatristocrat(*letters_, reading, true, &EnglishLanguage()).key, solution.key);
  // The true key reads far likelier than a key with two of its letters swapped.
  std::array<char, 26> swapped = solution.key;
  std::swap(swapped['H' - 'A'], swapped['L' - 'A']);  // a and e
  EXPECT_GT(ScorePatristocrat(*letters_, reading, solution.key, &EnglishLanguage()),
            ScorePatristocrat(*letters_, reading, swapped, &EnglishLanguage()) + 10);
}

TEST_F(PatristocratSolve, SolvesOtherTextsOfSixtyToNinetyLetters) {
  // Texts of the benchmark's lengths (the last group of one letter, of four), each read back whole.
  const char* const texts[] = {
      "call me ishmael some years ago never mind how long precisely having little or no money",
      "it was the best of times it was the worst of times it was the age of wisdom it was the age",
  };
  for (const char* text : texts) {
    const BoardReading reading = ReadBoard(CellsFromText(GroupedBoard(text)));
    ASSERT_TRUE(IsPatristocrat(reading)) << text;
    const Solution solution = SolvePatristocrat(*letters_, reading, false, &EnglishLanguage());
    EXPECT_EQ(Joined(DivideIntoWords(EnglishLanguage(), PlainLetters(reading, solution.key))), text);
  }
}

TEST_F(PatristocratSolve, KeepsTheGuessesAsLocksAndNamesTwoOnOneLetter) {
  // Coded P (plain i) guessed as z: the locked solution keeps it.
  std::string answers(120, ' ');
  const std::string cipher = GroupedBoard(kAusten);
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    if (cipher[i] == 'P') answers[i] = 'z';
  }
  const BoardReading reading = ReadBoard(CellsFromText(cipher, answers));
  const Solution locked = SolvePatristocrat(*letters_, reading, true, &EnglishLanguage());
  ASSERT_TRUE(locked.consistent);
  EXPECT_EQ(locked.key['P' - 'A'], 'z');
  EXPECT_FALSE(locked.doubt.unsure['P' - 'A']);
  EXPECT_EQ(locked.doubt.margin['P' - 'A'], kNoRival);
  const Solution free = SolvePatristocrat(*letters_, reading, false, &EnglishLanguage());
  EXPECT_EQ(free.key['P' - 'A'], 'i');

  // P and A (plain t) both guessed z: no key fits.
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    if (cipher[i] == 'A') answers[i] = 'z';
  }
  const Solution none = SolvePatristocrat(*letters_, ReadBoard(CellsFromText(cipher, answers)), true);
  EXPECT_FALSE(none.consistent);
  EXPECT_EQ(none.conflicts, std::vector<std::string>{"A=z and P=z"});
}

TEST(LetterStatistics, RefusesWhatIsNoTableOfItsVersion) {
  alignas(8) std::byte bytes[64] = {};
  std::string error;
  EXPECT_FALSE(LetterStatistics::FromBytes({bytes, sizeof bytes}, error));
  EXPECT_EQ(error, "not a letter table");
  std::memcpy(bytes, "WLGR\x01\0\0\0\x10\0\0\0", 12);  // version 1, body at 16: cut short
  EXPECT_FALSE(LetterStatistics::FromBytes({bytes, sizeof bytes}, error));
  EXPECT_EQ(error, "letter table is cut short or damaged");
  std::memcpy(bytes, "WLGR\x02\0\0\0", 8);
  EXPECT_FALSE(LetterStatistics::FromBytes({bytes, sizeof bytes}, error));
  EXPECT_EQ(error, "not a letter table of version 1");
}

}  // namespace
}  // namespace wordloom::solver
