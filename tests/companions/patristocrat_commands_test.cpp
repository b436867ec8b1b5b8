// Texts without word divisions through the commands: imported in groups of five, coded
// so, and solved with their plain text divided into words.
#include <gtest/gtest.h>

#include <sstream>

#include "companions/puzzle_commands.h"
#include "companions/solver_commands.h"
#include "files/puzzle_file.h"
#include "history/state_home.h"
#include "support/headless_run.h"

namespace wordloom::companions {
namespace {

// The bytes the program writes for a board of `cipher` (a character a cell, blank past
// its end) and blank answers: every line quoted, ended by CR LF.
std::string WrittenPuzzle(std::string_view cipher) {
  std::string bytes;
  for (std::size_t i = 0; i < 120; ++i) {
    bytes += "\"" + std::string(1, i < cipher.size() ? cipher[i] : ' ') + "\"\r\n";
    bytes += "\" \"\r\n";
  }
  return bytes;
}

class GroupedPuzzles : public ::testing::Test {
 protected:
  int Import(const std::string& name, const std::string& text, bool encode = false) {
    ImportOptions options;
    options.target = {dir.path(), name, false};
    options.text = text;
    options.encode = encode;
    options.seed = 4;
    options.groups = true;
    return ImportPuzzle(options, out, err);
  }

  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  std::ostringstream out, err;
};

TEST_F(GroupedPuzzles, ImportKeepsTheLettersAloneInGroupsOfFiveThreeARow) {
  // 23 letters among marks, digits and blanks of any spacing.
  ASSERT_EQ(Import("P", "ab  c-d'e, fgh\nij 42 klm no pqrst! uvw"), 0) << err.str();
  EXPECT_EQ(out.str(), "P.CRP\n");
  EXPECT_EQ(dir.Read("P.CRP"), WrittenPuzzle("ABCDE FGHIJ KLMNO   PQRST UVW"));
}

TEST_F(GroupedPuzzles, ImportRefusesMoreThanNinetyLettersAndTextWithoutLetters) {
  ASSERT_EQ(Import("P", std::string(90, 'q')), 0) << err.str();
  EXPECT_EQ(Import("Q", std::string(91, 'q')), 2);
  EXPECT_EQ(err.str(), "wordloom import: the text has 91 letters; groups of five, three a row, hold at most 90\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Q.CRP"));
  err.str("");
  EXPECT_EQ(Import("R", "12, 34!"), 2);
  EXPECT_EQ(err.str(), "wordloom import: the text has no letters to put in groups\n");
}

TEST_F(GroupedPuzzles, EncodeCodesTheGroupsAndCheckJudgesThemByTheKeptText) {
  ASSERT_EQ(Import("P", "Ask not what your country can do for you.", true), 0) << err.str();
  const std::string bytes = dir.Read("P.CRP");
  // askno twhat yourc ountr ycand ofory ou: the coded groups keep the plain text's shape.
  files::PuzzlePairs pairs;
  ASSERT_EQ(files::DecodePuzzle(bytes, pairs), 0);
  std::string coded;
  for (std::size_t i = 0; i < 60; ++i) coded += pairs.pairs[i].first;
  ASSERT_EQ(coded.size(), 60u);
  EXPECT_EQ(coded.substr(0, 17).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos);
  const std::string plain = "asknotwhatyourcountrycandoforyou";
  std::string letters;
  for (const char c : coded) {
    if (c != ' ') letters += c;
  }
  ASSERT_EQ(letters.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NE(letters[i], plain[i] - 'a' + 'A') << "no letter for itself";
    for (std::size_t j = 0; j < plain.size(); ++j) EXPECT_EQ(letters[i] == letters[j], plain[i] == plain[j]);
  }
  for (const std::size_t blank : {5u, 11u, 17u, 18u, 19u, 25u, 31u, 37u, 38u, 39u, 42u})
    EXPECT_EQ(coded[blank], ' ') << blank;
  std::ostringstream check, check_err;
  EXPECT_EQ(CheckPuzzle(dir.path() / "P.CRP", check, check_err), 1);
  EXPECT_EQ(check.str(), "0 right, 0 wrong, 14 to go\n");
}

// "it is a truth universally acknowledged that a single man in possession of a good
// fortune must be", each letter shifted by 7, as groups.
constexpr const char* kAusten =
    "PAPZH AYBAO BUPCL YZHSS FHJRU VDSLK NLKAO HAHZP UNSLT HUPUW VZZLZ ZPVUV MHNVV KMVYA BULTB ZAIL";

TEST_F(GroupedPuzzles, SolveReadsGroupsByTheirLettersAndDividesThemIntoWords) {
  ASSERT_EQ(Import("K", kAusten), 0) << err.str();
  for (const bool asked : {false, true}) {
    std::ostringstream solved, solve_err;
    const auto file = dir.path() / "K.CRP";
    EXPECT_EQ(asked ? SolvePuzzleInGroups(file, false, solved, solve_err)
                    : SolvePuzzle(file, false, solved, solve_err),
              0)
        << solve_err.str();
    const std::string text = solved.str();
    EXPECT_NE(text.find("PAPZH AYBAO BUPCL\nitisa truth unive\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "\nIn words: it is a truth universally acknowledged that a single man in possession of a good fortune must be\n"),
        std::string::npos)
        << text;
  }
  // Fewer than three groups are read as words, unless asked otherwise.
  ASSERT_EQ(Import("W", "PAPZH AYBAO"), 0);
  std::ostringstream words, words_err;
  SolvePuzzle(dir.path() / "W.CRP", false, words, words_err);
  EXPECT_EQ(words.str().find("In words:"), std::string::npos) << words.str();
}

}  // namespace
}  // namespace wordloom::companions
