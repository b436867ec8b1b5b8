// The assistant's panel for small boards, line by line: the letter counts with their
// guesses, the word the panel follows and what the dictionary is asked for it, the owner
// of a refused duplicate, the progress, and the screens where the panel only says what
// it does. The words come from a stand-in dictionary, so that every line is known.
#include "assist/panel_lines.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace wordloom::assist {
namespace {

using view::BoardView;
using view::ProgramScreen;

// A board view with `coded` in cells 1, 2, ... and each coded letter's guess from
// `guesses` ("A=e B=t") in its answer cells; every other cell a blank.
BoardView View(ProgramScreen screen, std::string_view coded, std::string_view guesses, int cursor,
               std::string refused = "") {
  BoardView view;
  view.screen = screen;
  view.cursor = cursor;
  view.refused_guess = std::move(refused);
  std::map<char, char> guess_of;
  for (std::size_t i = 0; i + 2 < guesses.size() + 1; i += 4) guess_of[guesses[i]] = guesses[i + 2];
  for (auto& cell : view.cipher) cell = " ";
  for (auto& cell : view.answer) cell = " ";
  for (std::size_t i = 0; i < coded.size(); ++i) {
    view.cipher[i] = std::string(1, coded[i]);
    const char upper = coded[i] >= 'a' && coded[i] <= 'z' ? static_cast<char>(coded[i] - 32) : coded[i];
    if (const auto found = guess_of.find(upper); found != guess_of.end())
      view.answer[i] = std::string(1, found->second);
  }
  return view;
}

// Answers from a fixed table of coded word -> words, and remembers what it was asked.
class StandInWords : public WordSource {
 public:
  std::map<std::string, std::vector<std::string>> words;
  std::string asked_word;
  std::array<char, 26> asked_guesses{};
  std::size_t asked_limit = 0;

  const solver::CandidateList& Fitting(const std::string& coded_word, const std::array<char, 26>& guesses,
                                       std::size_t limit) override {
    asked_word = coded_word;
    asked_guesses = guesses;
    asked_limit = limit;
    const auto& all = words[coded_word];
    list.total = all.size();
    list.words.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size())));
    return list;
  }

 private:
  solver::CandidateList list;
};

std::vector<std::string> Texts(const std::vector<view::PanelLine>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(line.text);
  return texts;
}

struct PanelCase {
  const char* name;
  BoardView view;
  std::map<std::string, std::vector<std::string>> words;
  int rows;
  std::vector<std::string> expected;
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

class PanelTable : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelTable, ShowsTheBoard) {
  const PanelCase& c = GetParam();
  StandInWords words;
  words.words = c.words;
  EXPECT_EQ(Texts(PanelLines(c.view, 30, c.rows, &words, HintLine{})), c.expected);
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("w" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    SmallBoards, PanelTable,
    ::testing::Values(
        // Typed "ABBA CAB": the cursor has moved on to the blank after it, so the panel
        // follows the word just typed. A and B tie at 3 and keep the alphabet's order.
        PanelCase{"edit mode follows the word just typed",
                  View(ProgramScreen::kEdit, "ABBA CAB", "", 9),
                  {{"CAB", {"the", "and"}}},
                  25,
                  {"Guessed 0 of 3 letters", "", "A  3 .  B  3 .  C  1 .", "", "CAB (ABC)", "the and", "",
                   "Hint: click here"}},
        PanelCase{"edit mode with the cursor on a letter follows its word",
                  View(ProgramScreen::kEdit, "ABBA CAB", "", 2),
                  {{"ABBA", {"deed"}}},
                  25,
                  {"Guessed 0 of 3 letters", "", "A  3 .  B  3 .  C  1 .", "", "ABBA (ABBA)", "deed", "",
                   "Hint: click here"}},
        // The cursor on cell 1 after typing all 120 cells: the word just typed ends in cell 120.
        PanelCase{"edit mode at cell 1 looks left to cell 120",
                  [] {
                    BoardView view = View(ProgramScreen::kEdit, "", "", 1);
                    view.cipher[118] = "Q";
                    view.cipher[119] = "x";
                    return view;
                  }(),
                  {{"QX", {"to", "of"}}},
                  25,
                  {"Guessed 0 of 2 letters", "", "Q  1 .  X  1 .", "", "QX (AB)", "to of", "", "Hint: click here"}},
        // Lower-case coded letters count with their capitals; a guess shows beside its letter.
        PanelCase{"solve mode with guesses, no word fits",
                  View(ProgramScreen::kSolve, "abba cab", "A=e", 1),
                  {},
                  25,
                  {"Guessed 1 of 3 letters", "", "A  3 e  B  3 .  C  1 .", "", "ABBA (ABBA)",
                   "no dictionary word fits", "", "Hint: click here"}},
        PanelCase{"solve mode on a blank cell follows no word",
                  View(ProgramScreen::kSolve, "ABBA CAB", "A=e B=t C=s", 5),
                  {},
                  25,
                  {"Guessed 3 of 3 letters", "", "A  3 e  B  3 t  C  1 s", "", "No coded word at the cursor", "",
                   "Hint: click here"}},
        // "t" typed over C while B holds it: the first answer cell with "t" is cell 2, coded B.
        PanelCase{"a refused duplicate names the letter that holds it",
                  View(ProgramScreen::kSolve, "ABBA CAB", "A=e B=t", 6, "t"),
                  {{"CAB", {}}},
                  25,
                  {"Guessed 2 of 3 letters", "T is the guess for coded B", "", "A  3 e  B  3 t  C  1 .", "",
                   "CAB (ABC)", "no dictionary word fits", "", "Hint: click here"}},
        // Five letters a line at 30 columns would need 38; four fit, most frequent first.
        PanelCase{"counts wrap four to a line, most frequent first",
                  View(ProgramScreen::kSolve, "EEEEE DDDD CCC BB A", "D=x", 20),
                  {},
                  25,
                  {"Guessed 1 of 5 letters", "", "E  5 .  D  4 x  C  3 .  B  2 .", "A  1 .", "",
                   "No coded word at the cursor", "", "Hint: click here"}},
        // 10 rows: 5 above the words and 2 below leave 3 rows of seven 3-letter words, asked
        // for 21; with "... N more" on the last row only four words fit beside it.
        PanelCase{"as many words as fit, then how many more",
                  View(ProgramScreen::kSolve, "ABC", "", 1),
                  {{"ABC", Numbered(100)}},
                  10,
                  {"Guessed 0 of 3 letters", "", "A  1 .  B  1 .  C  1 .", "", "ABC (ABC)",
                   "w00 w01 w02 w03 w04 w05 w06", "w07 w08 w09 w10 w11 w12 w13", "w14 w15 w16 w17 ... 82 more", "",
                   "Hint: click here"}},
        PanelCase{"an empty board",
                  View(ProgramScreen::kEdit, "", "", 1),
                  {},
                  25,
                  {"No coded letters yet", "", "No coded word at the cursor", "", "Hint: click here"}},
        PanelCase{"too few rows keep the hint line",
                  View(ProgramScreen::kEdit, "", "", 1),
                  {},
                  3,
                  {"No coded letters yet", "", "Hint: click here"}},
        PanelCase{"the title", View(ProgramScreen::kTitle, "ABC", "", 1), {}, 25, {"Follows edit and solve mode."}},
        PanelCase{"the instructions",
                  View(ProgramScreen::kInstructions, "ABC", "", 1),
                  {},
                  25,
                  {"Follows edit and solve mode."}},
        PanelCase{"the documentation",
                  View(ProgramScreen::kDocument, "ABC", "", 1),
                  {},
                  25,
                  {"Follows edit and solve mode."}},
        PanelCase{"the menu", View(ProgramScreen::kMenu, "ABC", "", 1), {}, 25, {"Follows edit and solve mode."}}),
    ::wordloom::testing::PrintedName());

// The key a solver might give: plain letter per coded letter, from "X=t Q=h".
SolverKey KeyOf(std::string_view pairs) {
  std::array<char, 26> key{};
  for (std::size_t i = 0; i + 2 < pairs.size() + 1; i += 4)
    key[static_cast<std::size_t>(pairs[i] - 'A')] = pairs[i + 2];
  return key;
}

// The solver's reading of the followed word goes first in its own colour; the other
// words keep their order, and nothing is marked that is not listed.
TEST(PanelLines, TheSolversReadingComesFirstAndMarked) {
  StandInWords words;
  words.words["XQV"] = {"and", "the", "for", "was"};
  const BoardView view = View(ProgramScreen::kSolve, "XQV", "", 1);
  const struct {
    std::string name;
    SolverKey key;
    std::string line;
    std::size_t marked;  // characters in the reading's colour
  } cases[] = {
      {"no solver reading yet", std::nullopt, "and the for was", 0},
      {"the reading moved first", KeyOf("X=t Q=h V=e"), "the and for was", 3},
      {"already first", KeyOf("X=a Q=n V=d"), "and the for was", 3},
      {"a reading that is not listed", KeyOf("X=t Q=o V=e"), "and the for was", 0},
      {"a reading with a letter missing", KeyOf("X=t Q=h"), "and the for was", 0},
  };
  for (const auto& c : cases) {
    const auto lines = PanelLines(view, 30, 25, &words, HintLine{}, {}, NoWords::kLoading, c.key);
    ASSERT_GE(lines.size(), 6u) << c.name;
    EXPECT_EQ(lines[4].text, "XQV (ABC)") << c.name;
    EXPECT_EQ(lines[5].text, c.line) << c.name;
    for (std::size_t i = 0; i < lines[5].text.size(); ++i) {
      EXPECT_EQ(lines[5].ColourAt(i), i < c.marked ? kReadingColour : kTextColour) << c.name << " at " << i;
    }
  }
}

// A reading further down the list than the rows show is brought up in place of the last
// word shown, and "... N more" still counts the rest.
TEST(PanelLines, TheSolversReadingIsFoundBelowTheRowsShown) {
  StandInWords words;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) words.words["XQV"].push_back(std::string{a, b, 'z'});
  }
  const auto lines = PanelLines(View(ProgramScreen::kSolve, "XQV", "", 1), 30, 9, &words, HintLine{}, {},
                                NoWords::kLoading, KeyOf("X=q Q=q V=z"));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5].text, "qqz aaz abz acz adz aez afz");
  EXPECT_EQ(lines[5].ColourAt(0), kReadingColour);
  EXPECT_EQ(lines[5].ColourAt(4), kTextColour);
  EXPECT_EQ(lines[6].text, "agz ahz aiz ajz ... 665 more");  // 676 less the 11 shown
}

TEST(PanelLines, AsksTheDictionaryWithTheBoardsGuesses) {
  StandInWords words;
  PanelLines(View(ProgramScreen::kSolve, "XQV QV", "X=t V=e", 1), 30, 25, &words, HintLine{});
  EXPECT_EQ(words.asked_word, "XQV");
  std::array<char, 26> expected{};
  expected['X' - 'A'] = 't';
  expected['V' - 'A'] = 'e';
  EXPECT_EQ(words.asked_guesses, expected);
  // 25 rows less the 7 around the words, seven 3-letter words to a row.
  EXPECT_EQ(words.asked_limit, 18u * 7u);
}

TEST(PanelLines, LettersWithoutAGuessStandOutInTheirColour) {
  const auto lines = PanelLines(View(ProgramScreen::kSolve, "AB", "A=e", 1), 30, 25, nullptr, HintLine{});
  ASSERT_EQ(lines[2].text, "A  1 e  B  1 .");
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[2].ColourAt(i), kTextColour) << i;
  for (std::size_t i = 8; i < 14; ++i) EXPECT_EQ(lines[2].ColourAt(i), kUnguessedColour) << i;
}

TEST(PanelLines, SaysLoadingUntilTheDictionaryIsThere) {
  EXPECT_EQ(Texts(PanelLines(View(ProgramScreen::kEdit, "AB", "", 3), 30, 25, nullptr, HintLine{})),
            (std::vector<std::string>{"Guessed 0 of 2 letters", "", "A  1 .  B  1 .", "", "AB (AB)",
                                      "loading the dictionary", "", "Hint: click here"}));
}

TEST(PanelLines, TheHintLineIsTheOneToClick) {
  struct Case {
    HintLine hint;
    const char* text;
  };
  const Case cases[] = {
      {HintLine{}, "Hint: click here"},
      {HintLine{HintLine::State::kLoading, {}}, "Hint: loading"},
      {HintLine{HintLine::State::kShown, {'Q', 't'}}, "Hint: Q = t"},
      {HintLine{HintLine::State::kNone, {}}, "Hint: none found"},
      {HintLine{HintLine::State::kShown, {'M', 'f', 0, false, true}}, "Hint: M = f (unsure)"},
  };
  for (const auto& c : cases) {
    const auto lines = PanelLines(View(ProgramScreen::kSolve, "Q", "", 1), 30, 25, nullptr, c.hint);
    EXPECT_EQ(lines.back().text, c.text);
    EXPECT_TRUE(lines.back().hint);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_FALSE(lines[i].hint) << i;
  }
}

// A fully guessed board the judgement is unsure of: the followed word's other reading
// stands under it, and only there.
TEST(PanelLines, TheFollowedWordShowsItsOtherReadingWhenUnsure) {
  StandInWords words;
  words.words = {{"SPML", {"life", "like"}}, {"PZ", {"is"}}};
  Verdict verdict;
  verdict.other_readings = {{"SPML", "life (or like)"}};
  const auto view = [](int cursor) {
    return View(ProgramScreen::kSolve, "PZ SPML", "L=e M=f P=i S=l Z=s", cursor);
  };
  EXPECT_EQ(
      Texts(PanelLines(view(4), 30, 25, &words, HintLine{}, verdict)),
      (std::vector<std::string>{"Guessed 5 of 5 letters", "", "P  2 i  L  1 e  M  1 f  S  1 l", "Z  1 s", "",
                                "SPML (ABCD)", "unsure: life (or like)", "life like", "", "Hint: click here"}));
  // A reading too long for its label beside it goes without it.
  Verdict longer;
  longer.other_readings = {{"SPML", "liveliest (or likeliest)"}};
  EXPECT_EQ(Texts(PanelLines(view(4), 30, 25, &words, HintLine{}, longer))[6], "liveliest (or likeliest)");
  EXPECT_EQ(Texts(PanelLines(view(1), 30, 25, &words, HintLine{}, verdict)),
            (std::vector<std::string>{"Guessed 5 of 5 letters", "", "P  2 i  L  1 e  M  1 f  S  1 l", "Z  1 s", "",
                                      "PZ (AB)", "is", "", "Hint: click here"}));
}

TEST(PanelLines, NoLineIsWiderThanThePanel) {
  // A loaded file may put long texts and any byte into a cell.
  BoardView view = View(ProgramScreen::kSolve, "AB", "", 1, std::string(40, 'z'));
  view.answer[1] = std::string(40, 'z');
  view.cipher[1] = std::string(50, '\x01');
  for (const auto& line : PanelLines(view, 30, 25, nullptr, HintLine{})) {
    EXPECT_LE(line.text.size(), 30u) << line.text;
    for (const char c : line.text) EXPECT_TRUE(c >= ' ' && c <= '~') << line.text;
  }
}

}  // namespace
}  // namespace wordloom::assist

namespace wordloom::assist {
namespace {

// A board in groups of five: the word at the cursor and its candidates give way to the
// letter-statistics reading, as it stands.
TEST(GroupsPanel, ShowsTheLetterStatisticsReadingInPlaceOfTheWords) {
  const BoardView view = View(ProgramScreen::kSolve, "ABCDE FGHIJ KLMNO", "A=e B=t", 3);
  StandInWords words;
  words.words = {{"ABCDE", {"tease"}}};
  const std::vector<std::string> head = {"Guessed 2 of 15 letters",        "",
                                         "A  1 e  B  1 t  C  1 .  D  1 .", "E  1 .  F  1 .  G  1 .  H  1 .",
                                         "I  1 .  J  1 .  K  1 .  L  1 .", "M  1 .  N  1 .  O  1 ."};
  const auto panel = [&](const GroupsReading& groups) {
    std::vector<std::string> lines = Texts(
        PanelLines(view, 30, 25, &words, HintLine{}, {}, NoWords::kLoading, {}, groups));
    EXPECT_TRUE(words.asked_word.empty()) << "no candidates are asked for";
    for (const auto& line : lines) EXPECT_LE(line.size(), 30u) << line;
    return std::vector<std::string>(
        lines.begin() + std::min<std::ptrdiff_t>(6, static_cast<std::ptrdiff_t>(lines.size())), lines.end());
  };
  const auto whole = Texts(PanelLines(view, 30, 25, &words, HintLine{}, {}, NoWords::kLoading, {}, GroupsReading{}));
  ASSERT_GE(whole.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(whole.begin(), whole.begin() + 6),
            std::vector<std::string>(head.begin(), head.begin() + 6));
  EXPECT_EQ(panel(GroupsReading{}), (std::vector<std::string>{"", "In groups of five: no words",
                                                              "reading the letters", "", "Hint: click here"}));
  EXPECT_EQ(panel(GroupsReading{GroupsReading::State::kRead, false, 1, 1, 13}),
            (std::vector<std::string>{"", "In groups of five: no words", "By letter statistics:",
                                      "1 agree, 1 disagree", "13 to go", "", "Hint: click here"}));
  EXPECT_EQ(panel(GroupsReading{GroupsReading::State::kRead, true, 2, 0, 13}),
            (std::vector<std::string>{"", "In groups of five: no words", "By the kept plain text:",
                                      "2 right, 0 wrong", "13 to go", "", "Hint: click here"}));
  EXPECT_EQ(panel(GroupsReading{GroupsReading::State::kMissing}),
            (std::vector<std::string>{"", "In groups of five: no words", "the letter table is missing", "",
                                      "Hint: click here"}));
}

}  // namespace
}  // namespace wordloom::assist
