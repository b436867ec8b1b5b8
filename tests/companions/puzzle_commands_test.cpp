#include "companions/puzzle_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "files/puzzle_file.h"
#include "history/history.h"
#include "puzzles/board_text.h"
#include "puzzles/folding.h"
#include "puzzles/key_store.h"
#include "puzzles/quotations.h"
#include "solver/languages.h"
#include "support/case_name.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "history/state_home.h"

namespace wordloom::companions {
namespace {

// A puzzle file's bytes by the file rules: cipher and answer cell by cell, each line
// quoted and ended by CR LF; every answer " ".
std::string PuzzleBytes(const std::vector<std::string>& cipher) {
  std::string bytes;
  for (std::size_t i = 0; i < 120; ++i) {
    bytes += "\"" + (i < cipher.size() ? cipher[i] : std::string(" ")) + "\"\r\n";
    bytes += "\" \"\r\n";
  }
  return bytes;
}

puzzles::TextCells CipherOf(const std::string& bytes) {
  files::PuzzlePairs pairs;
  EXPECT_EQ(files::DecodePuzzle(bytes, pairs), 0);
  EXPECT_EQ(pairs.pairs.size(), 120u);
  puzzles::TextCells cells;
  for (std::size_t i = 0; i < cells.size() && i < pairs.pairs.size(); ++i) {
    cells[i] = pairs.pairs[i].first;
    EXPECT_EQ(pairs.pairs[i].second, " ") << "answer " << i + 1;
  }
  return cells;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t KeptEntries(const testing::ScratchStateHome& home) {
  const auto keys = home.home() / "wordloom" / "keys";
  if (!std::filesystem::exists(keys)) return 0;
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(keys), {}));
}

class PuzzleCommands : public ::testing::Test {
 protected:
  int New(const std::string& name, std::optional<std::uint64_t> seed, bool force = false) {
    NewPuzzleOptions options;
    options.target = {dir.path(), name, force};
    options.seed = seed;
    options.manual = std::filesystem::path(WORDLOOM_MANUAL);
    return MakeNewPuzzle(options, out, err);
  }
  int Import(const std::string& name, const std::string& text, bool encode = false,
             std::optional<std::uint64_t> seed = std::nullopt, bool force = false) {
    ImportOptions options;
    options.target = {dir.path(), name, force};
    options.text = text;
    options.encode = encode;
    options.seed = seed;
    return ImportPuzzle(options, out, err);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScratchStateHome home;
  testing::ScratchDirectory dir;
  std::ostringstream out, err;
};

// ==== wordloom new ====

TEST_F(PuzzleCommands, NewCodesAKeptQuotationWithNoLetterForItself) {
  ASSERT_EQ(New("", 11), 0) << err.str();
  EXPECT_EQ(out.str(), "PUZ1.CRP\n");
  const puzzles::TextCells cipher = CipherOf(dir.Read("PUZ1.CRP"));
  const std::string coded = puzzles::TextOfCells(cipher);
  const auto plain = puzzles::KeptPlainText(coded);
  ASSERT_TRUE(plain) << "the plain text is kept by the coded text";
  const auto quotations = puzzles::AllQuotations();
  EXPECT_TRUE(std::any_of(quotations.begin(), quotations.end(),
                          [&](const auto& q) { return puzzles::PuzzleText(q) == *plain; }));
  EXPECT_NE(plain->find(" -- "), std::string::npos) << "with its attribution";
  EXPECT_LE(plain->size(), 120u);
  // Letters in capitals, each coded by another letter; everything else as it was.
  ASSERT_EQ(coded.size(), plain->size());
  for (std::size_t i = 0; i < coded.size(); ++i) {
    const char p = (*plain)[i];
    const bool letter = (p >= 'a' && p <= 'z') || (p >= 'A' && p <= 'Z');
    if (!letter) {
      EXPECT_EQ(coded[i], p);
      continue;
    }
    EXPECT_TRUE(coded[i] >= 'A' && coded[i] <= 'Z');
    EXPECT_NE(coded[i], p & ~0x20) << "a letter stands for itself at " << i;
  }
  EXPECT_TRUE(puzzles::KeyOfTexts(coded, *plain)) << "one plain letter for each coded letter";
  // The cells are the plain text's layout, coded.
  std::string error;
  const auto layout = puzzles::LayOut(*plain, error);
  ASSERT_TRUE(layout);
  for (std::size_t i = 0; i < cipher.size(); ++i) EXPECT_EQ(cipher[i].size(), (*layout)[i].size()) << i;
}

TEST_F(PuzzleCommands, NewInAnotherLanguageCodesOneOfItsHeldOutQuotationsAndKeepsTheLanguage) {
  const solver::Language* german = solver::FindLanguage(*solver::FindLanguageName("de"));
  ASSERT_NE(german, nullptr) << solver::LanguageProblem(*solver::FindLanguageName("de"));
  NewPuzzleOptions options;
  options.target = {dir.path(), "DE", false};
  options.seed = 5;
  options.language = "de";
  ASSERT_EQ(MakeNewPuzzle(options, out, err), 0) << err.str();
  const std::string coded = puzzles::TextOfCells(CipherOf(dir.Read("DE.CRP")));
  const auto kept = puzzles::KeptEntryOf(coded);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->language, "de");
  const auto& quotations = german->Quotations();
  EXPECT_NE(std::find(quotations.begin(), quotations.end(), kept->plain_text), quotations.end())
      << kept->plain_text;
  EXPECT_TRUE(puzzles::KeyOfTexts(coded, kept->plain_text));
  // English puzzles keep theirs too; an unknown code is refused before any file.
  ASSERT_EQ(New("EN", 5), 0) << err.str();
  EXPECT_EQ(puzzles::KeptEntryOf(puzzles::TextOfCells(CipherOf(dir.Read("EN.CRP"))))->language, "en");
  options.target = {dir.path(), "FR", false};
  options.language = "fr";
  EXPECT_EQ(MakeNewPuzzle(options, out, err), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "FR.CRP"));
}

TEST_F(PuzzleCommands, NewWithTheSameSeedWritesTheSameFile) {
  ASSERT_EQ(New("A", 42), 0) << err.str();
  ASSERT_EQ(New("B", 42), 0) << err.str();
  ASSERT_EQ(New("C", 43), 0) << err.str();
  EXPECT_EQ(dir.Read("A.CRP"), dir.Read("B.CRP"));
  EXPECT_NE(dir.Read("A.CRP"), dir.Read("C.CRP"));
}

TEST_F(PuzzleCommands, NewTakesTheFirstFreeDefaultName) {
  dir.Write("puz1.crp", PuzzleBytes({}));
  dir.Write("PUZ3.CRP", PuzzleBytes({}));
  ASSERT_EQ(New("", 1), 0) << err.str();
  ASSERT_EQ(New("", 2), 0) << err.str();
  EXPECT_EQ(out.str(), "PUZ2.CRP\nPUZ4.CRP\n");
  EXPECT_EQ(dir.Read("puz1.crp"), PuzzleBytes({}));
}

TEST_F(PuzzleCommands, NewPutsTheManualBesideThePuzzleWhenNoneIsThere) {
  ASSERT_EQ(New("", 1), 0) << err.str();
  EXPECT_EQ(dir.Read("wordloom.doc"), ReadWholeFile(WORDLOOM_MANUAL));
  dir.Write("wordloom.doc", "mine");
  ASSERT_EQ(New("", 2), 0) << err.str();
  EXPECT_EQ(dir.Read("wordloom.doc"), "mine");
}

TEST_F(PuzzleCommands, NewKeepsAManualSpelledInCapitals) {
  dir.Write("WORDLOOM.DOC", "mine");
  ASSERT_EQ(New("", 1), 0) << err.str();
  EXPECT_EQ(Files(), (std::vector<std::string>{"PUZ1.CRP", "WORDLOOM.DOC"}));
}

// ==== Names and existing files ====

struct NameCase {
  std::string name;
  std::string written;  // the file made, or "" when the name is refused
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "name " << testing::Spelled(c.name); }

class PuzzleNames : public PuzzleCommands, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PuzzleNames, AreTakenAsTheMenuTakesThem) {
  std::filesystem::create_directory(dir.path() / "SUB");
  const int status = Import(GetParam().name, "QEB");
  if (GetParam().written.empty()) {
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.str().find("wordloom import: "), std::string::npos) << err.str();
    EXPECT_EQ(Files(), std::vector<std::string>{"SUB"});
  } else {
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(dir.Read(GetParam().written), PuzzleBytes({"Q", "E", "B"}));
  }
}

INSTANTIATE_TEST_SUITE_P(PuzzleCommands, PuzzleNames,
                         ::testing::Values(NameCase{"a", "A.CRP"}, NameCase{"abcdefg", "ABCDEFG.CRP"},
                                           NameCase{"sub\\q", "SUB/Q.CRP"}, NameCase{"c:q", "Q.CRP"},
                                           NameCase{"", ""}, NameCase{"abcdefgh", ""}, NameCase{"a+b", ""},
                                           NameCase{"a.b", ""}, NameCase{"a*", ""}, NameCase{"no\\q", ""},
                                           NameCase{"d:q", ""}, NameCase{"a\xe2\x82\xac", ""},
                                           // Seven of the PC's characters, é among them.
                                           NameCase{"abcdef\xc3\xa9", "ABCDEF\xc3\x89.CRP"}),
                         testing::PrintedName());

TEST_F(PuzzleCommands, AnExistingFileStaysWithoutForce) {
  dir.Write("Q.crp", "old");
  EXPECT_EQ(Import("q", "QEB"), 2);
  EXPECT_EQ(err.str(), "wordloom import: Q.CRP exists; --force replaces it\n");
  EXPECT_EQ(New("Q", 1), 2);
  EXPECT_EQ(Files(), std::vector<std::string>{"Q.crp"});
  EXPECT_EQ(dir.Read("Q.crp"), "old");
  EXPECT_EQ(out.str(), "");
}

TEST_F(PuzzleCommands, ForceReplacesAPuzzleFileAfterItsBoardGoesIntoTheHistory) {
  dir.Write("Q.crp", PuzzleBytes({"A", "B"}));
  ASSERT_EQ(Import("Q", "zy", false, std::nullopt, true), 0) << err.str();
  EXPECT_EQ(dir.Read("Q.crp"), PuzzleBytes({"Z", "Y"})) << "replaced under its own spelling";
  std::string error;
  const auto history = history::HistoryFolder::Open(error);
  ASSERT_TRUE(history) << error;
  const auto entries = history->List();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].reason, "replaced Q.CRP");
  std::string kept;
  ASSERT_TRUE(history->Read(entries[0].file_name, kept, error)) << error;
  EXPECT_EQ(kept, PuzzleBytes({"A", "B"}));
}

TEST_F(PuzzleCommands, ForceLeavesTheFileWhenTheHistoryCannotKeepItsBoard) {
  dir.Write("Q.CRP", PuzzleBytes({"A", "B"}));
  const auto not_a_folder = home.home() / "file";
  std::ofstream(not_a_folder) << "x";
  ::setenv("XDG_STATE_HOME", not_a_folder.c_str(), 1);
  EXPECT_EQ(New("Q", 1, true), 2);
  EXPECT_NE(err.str().find("the history cannot keep the board of Q.CRP"), std::string::npos) << err.str();
  EXPECT_EQ(dir.Read("Q.CRP"), PuzzleBytes({"A", "B"}));
}

TEST_F(PuzzleCommands, ForceLeavesAFileThatIsNoPuzzle) {
  // An odd number of fields: the board cannot be read, so it cannot be kept first.
  dir.Write("Q.CRP", "\"A\"\r\n");
  EXPECT_EQ(Import("Q", "ZY", false, std::nullopt, true), 2);
  EXPECT_EQ(err.str(), "wordloom import: Q.CRP is not a puzzle file; it is left as it is\n");
  EXPECT_EQ(dir.Read("Q.CRP"), "\"A\"\r\n");
}

TEST_F(PuzzleCommands, ForceLeavesAFolderOfThePuzzlesName) {
  std::filesystem::create_directory(dir.path() / "Q.CRP");
  EXPECT_EQ(New("Q", 1, true), 2);
  EXPECT_EQ(err.str(),
            "wordloom new: Q.CRP: is a folder, not a puzzle file (FILE ACCESS ERROR 75); it is left as it is\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Q.CRP"));
}

// ==== wordloom import ====

TEST_F(PuzzleCommands, ImportWritesTheCodedTextInCapitalsAndKeepsNothing) {
  ASSERT_EQ(Import("P", "Qeb, zy'q!\n\"Ab\""), 0) << err.str();
  EXPECT_EQ(out.str(), "P.CRP\n");
  EXPECT_EQ(dir.Read("P.CRP"),
            PuzzleBytes({"Q", "E", "B", ",", " ", "Z", "Y", "'", "Q", "!", " ", "X", "A", "B", "X"}))
      << "a double quote is written as X";
  EXPECT_EQ(KeptEntries(home), 0u);
}

// Pasted from a web page: curly quotes, an apostrophe, a dash, an ellipsis and a
// non-breaking space come in as their plain forms, and standard error says which.
TEST_F(PuzzleCommands, ImportTakesTypographicTextAsPrinted) {
  ASSERT_EQ(Import("P", "\u201cQeb\u2019s \u2014 zy\u2026\u201d\u00a0a"), 0) << err.str();
  EXPECT_EQ(puzzles::TextOfCells(CipherOf(dir.Read("P.CRP"))), "\"QEB'S - ZY...\" A");
  EXPECT_EQ(err.str(),
            "wordloom import: replaced \"\u201c\" (U+201C) and \"\u201d\" (U+201D) with the plain \" (2 times)\n"
            "wordloom import: replaced \"\u2019\" (U+2019) with the plain ' (1 time)\n"
            "wordloom import: replaced \"\u2014\" (U+2014) with the plain - (1 time)\n"
            "wordloom import: replaced \"\u2026\" (U+2026) with three full stops (1 time)\n"
            "wordloom import: replaced \"\u00a0\" (U+00A0) with a space (1 time)\n");
  // Other characters beyond code page 437 are refused as before.
  EXPECT_EQ(Import("R", "Qeb \u2603"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "R.CRP"));
}

TEST_F(PuzzleCommands, ACodedXAndADoubleQuoteComeBackFromTheFile) {
  ASSERT_EQ(Import("P", "\"XQ\" x"), 0) << err.str();
  EXPECT_EQ(puzzles::TextOfCells(CipherOf(dir.Read("P.CRP"))), "\"XQ\" X");
}

TEST_F(PuzzleCommands, ImportEncodeCodesTheTextAndKeepsIt) {
  ASSERT_EQ(Import("P", "The cat, the hat.", true, 5), 0) << err.str();
  const std::string coded = puzzles::TextOfCells(CipherOf(dir.Read("P.CRP")));
  EXPECT_EQ(puzzles::KeptPlainText(coded), std::optional<std::string>("The cat, the hat."));
  ASSERT_EQ(coded.size(), 17u);
  EXPECT_EQ(coded[3], ' ');
  EXPECT_EQ(coded.substr(7, 2), ", ");
  EXPECT_EQ(coded.substr(0, 3), coded.substr(9, 3)) << "the same word, the same code";
  for (std::size_t i : {0, 1, 2, 4, 5, 6, 13, 14, 15}) {
    EXPECT_TRUE(coded[i] >= 'A' && coded[i] <= 'Z');
    EXPECT_NE(coded[i], "The cat, the hat."[i] & ~0x20);
  }
  ASSERT_EQ(Import("R", "The cat, the hat.", true, 5), 0) << err.str();
  EXPECT_EQ(dir.Read("R.CRP"), dir.Read("P.CRP")) << "the same seed, the same key";
}

TEST_F(PuzzleCommands, ImportEncodeFoldsAccentsBeforeCodingAndKeepsTheLanguageGiven) {
  ImportOptions options;
  options.target = {dir.path(), "G", false};
  options.text = "Gr\u00f6\u00dfe \u00fcber alles, ni\u00f1o!";
  options.encode = true;
  options.seed = 3;
  options.language = "de";
  ASSERT_EQ(ImportPuzzle(options, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "wordloom import: folded 4 letters with accents to their base letters\n");
  const std::string coded = puzzles::TextOfCells(CipherOf(dir.Read("G.CRP")));
  const auto kept = puzzles::KeptEntryOf(coded);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->plain_text, "Grosse uber alles, nino!");
  EXPECT_EQ(kept->language, "de");
  // Every letter coded: none with an accent is left on the board.
  ASSERT_EQ(coded.size(), kept->plain_text.size());
  for (std::size_t i = 0; i < coded.size(); ++i) {
    const char c = kept->plain_text[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      EXPECT_TRUE(coded[i] >= 'A' && coded[i] <= 'Z') << i;
    }
  }
}

TEST(FoldAccents, TakesTheAccentsOffLatinLettersAndLeavesTheRest) {
  const struct {
    std::string_view text, folded;
    int count;
  } cases[] = {
      {"\u00c4rger \u00fcber \u00d6l", "Arger uber Ol", 3},
      {"Stra\u00dfe \u1e9e", "Strasse SS", 2},
      {"\u0152uvre, \u00e6sop, S\u00f8ren", "OEuvre, aesop, Soren", 3},
      {"a\u00d7b \u00f7 \u20ac \u00a1", "a\u00d7b \u00f7 \u20ac \u00a1", 0},  // signs stay
      {"\xc3", "\xc3", 0},                                                    // a sequence cut short
      {"plain", "plain", 0},
  };
  for (const auto& c : cases) {
    int count = -1;
    EXPECT_EQ(puzzles::FoldAccents(c.text, count), c.folded) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

std::string SixRowsAnd(const std::string& last_word) {
  std::string text;
  for (int row = 0; row < 6; ++row) text += "ABCDEFGHIJKLMNOPQRS ";
  return text + last_word;
}

struct RefusedText {
  std::string text;
  std::string message;
};

void PrintTo(const RefusedText& c, std::ostream* os) { *os << c.message; }

class RefusedImports : public PuzzleCommands, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedImports, WriteNoFileAndExitWith2) {
  for (const bool encode : {false, true}) {
    err.str("");
    EXPECT_EQ(Import("P", GetParam().text, encode), 2);
    EXPECT_EQ(err.str(), "wordloom import: " + GetParam().message + "\n");
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(KeptEntries(home), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PuzzleCommands, RefusedImports,
    ::testing::Values(RefusedText{"AB ABCDEFGHIJKLMNOPQRSTU",
                                  "the word \"ABCDEFGHIJKLMNOPQRSTU\" has 21 characters; a row holds 20"},
                      // Six rows of a 19-letter word and its blank, then one more word.
                      RefusedText{SixRowsAnd("AB"), "the text needs 122 cells; the board has 120"},
                      RefusedText{
                          "NA\xc3\xafVE \xe2\x9c\x93",
                          "character 7, \"\xe2\x9c\x93\" (U+2713), is not one the board can hold (code page 437)"}),
    testing::PrintedName());

TEST_F(PuzzleCommands, TheProgramLoadsANewPuzzleWithItsCodedTextOnTheBoard) {
  ASSERT_EQ(New("", 21), 0) << err.str();
  const puzzles::TextCells cipher = CipherOf(dir.Read("PUZ1.CRP"));
  const auto run = testing::RunScript("x<F1><F3>PUZ1<Enter> <Esc>", dir.path());
  const auto rows = testing::TextRows(run.final_dump());
  for (int row = 0; row < 6; ++row) {
    std::string expected;
    for (int column = 0; column < 20; ++column) expected += cipher[static_cast<std::size_t>(row * 20 + column)];
    // Board row r is drawn on text row 3r + 3, columns 11 to 30.
    EXPECT_EQ(rows[static_cast<std::size_t>(3 * row + 5)].substr(10, 20), expected) << "board row " << row + 1;
  }
}

// ==== The binary ====

testing::ProgramRun RunWordloom(const std::string& arguments, const testing::ScratchDirectory& dir,
                                const testing::ScratchStateHome& home, const std::string& input = "") {
  return testing::RunProgram(
      {.arguments = arguments, .folder = dir.path(), .state_home = home.home(), .input = input});
}

// The boards that `new --seed N` makes on every machine. They were worked out apart from
// this code, by a model in a few lines of Python of the key's algorithm (described with
// the keys of cipher_key_test) and of the puzzle's: the quotations of the table in its
// order, each as "text -- attribution"; of those, the ones that lay out on the board (word
// by word, a word that does not fit in the rest of its row at the start of the next, one
// blank after each word, so that after a word ending in column 20 the next row starts with
// the blank; at most 120 cells, every character one of code page 437), 1729 of the 1958;
// the seed's first draw picks one of them, the draws after it make the key.
TEST_F(PuzzleCommands, TheProgramMakesTheBoardOfTheSeedOnEveryMachine) {
  const struct {
    std::uint64_t seed;
    std::vector<std::string> rows;  // six rows of the coded board, 20 cells each
  } cases[] = {
      // "Let's do it. -- Gary Gilmore, to his firing squad", key LOMYKBAVJNCUXZRGFQDWEHTIPS
      {1, {"UKW'D YR JW. -- ALQP", " AJUXRQK, WR VJD    ", "BJQJZA DFELY        ", "", "", ""}},
      // "He who makes a beast of himself gets rid of the pain of being a man. -- Dr.
      // Johnson", key QGWSCIPJYXMOZTRHVENFDBUKAL
      {9,
       {"JC UJR ZQMCN Q GCQNF", " RI JYZNCOI PCFN EYS", " RI FJC HQYT RI     ", "GCYTP Q ZQT. -- SE. ",
        "XRJTNRT             ", ""}},
      // "I just asked myself... what would John DeLorean do? -- Raoul Duke", key
      // KMDPYGHTASXUILNBVZERWFJCQO
      {2026,
       {"A SWER KEXYP        ", "IQEYUG... JTKR JNWUP", " SNTL PYUNZYKL PN?  ", "-- ZKNWU PWXY       ", "", ""}},
  };
  for (const auto& c : cases) {
    // Each cell quoted, but for a coded X, which stands unquoted so that it loads back as
    // an X and not as the double quote; every answer " ".
    std::string bytes;
    for (std::string row : c.rows) {
      row.resize(20, ' ');
      for (const char cell : row)
        bytes += (cell == 'X' ? std::string("X") : "\"" + std::string(1, cell) + "\"") + "\r\n\" \"\r\n";
    }
    const std::string name = "S" + std::to_string(c.seed);
    const auto run = RunWordloom("new " + name + " --seed " + std::to_string(c.seed), dir, home);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Read(name + ".CRP"), bytes) << "seed " << c.seed;
  }
}

TEST_F(PuzzleCommands, TheProgramRunsNewAndImport) {
  auto run = RunWordloom("new --seed 9", dir, home);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "PUZ1.CRP\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"PUZ1.CRP", "wordloom.doc"})) << "the manual found from the program";
  EXPECT_EQ(KeptEntries(home), 1u);

  run = RunWordloom("import Q -", dir, home, "qeb\nzy\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Q.CRP\n");
  EXPECT_EQ(dir.Read("Q.CRP"), PuzzleBytes({"Q", "E", "B", " ", "Z", "Y"}));

  run = RunWordloom("import R qeb zy", dir, home);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("R.CRP"), PuzzleBytes({"Q", "E", "B", " ", "Z", "Y"})) << "the words of TEXT joined";
}

TEST_F(PuzzleCommands, TheProgramRefusesBadUsageWith2) {
  for (const char* arguments : {"new --seed x", "new --bogus", "import", "import Q", "new ABCDEFGH",
                                "import Q 'A B' --seed", "import Q 'A B' --seed 3"}) {
    const auto run = RunWordloom(arguments, dir, home);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err, "") << arguments;
  }
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace wordloom::companions
