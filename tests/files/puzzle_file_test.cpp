/*
 * Checks the puzzle file format from its bytes up to the file services. A board of 120 cells
 * becomes 240 lines, cipher then answer for each cell; decoding turns lines back into pairs, and
 * applying the pairs fills the cells and rebuilds the letter pool from the answers. The first
 * groups work on strings in memory, in both directions. The last group runs a machine, console and
 * program on a scratch folder, where a console handler collects the error numbers and a failed
 * load must leave the board as it was.
 */
#include "files/puzzle_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/machine.h"
#include "support/fake_host.h"
#include "support/headless_run.h"

namespace wordloom::files {
namespace {

using namespace std::string_literals;

// ==== Helpers ====

// One quoted line: the text between two double quotes, then CR LF.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\"\r\n"; }

// `count` lines holding one blank each.
std::string BlankLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "\" \"\r\n";
  return out;
}

// The board the title screen leaves: every cell one blank.
board::Board BlankBoard() {
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) board.Cipher(i) = board.Answer(i) = " ";
  board.FillPool();
  return board;
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string,
// which the callers' own checks must catch.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(WORDLOOM_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The fields of decoded pairs in file order: cipher 1, answer 1, cipher 2, ...
std::vector<std::string> Fields(const PuzzlePairs& decoded) {
  std::vector<std::string> out;
  for (const auto& [cipher, answer] : decoded.pairs) {
    out.push_back(cipher);
    out.push_back(answer);
  }
  return out;
}

// A board with Q E B and the double quote over t h e and the empty text in cells 1 to 4.
board::Board FourCellBoard() {
  board::Board board = BlankBoard();
  // The arrays count from 0 and the cells from 1. Cell 4 is the special pair: a double quote has
  // to be stored as a quoted X, and an empty answer has to stay distinct from a blank.
  const char* cipher[] = {"Q", "E", "B", "\""};
  const char* answer[] = {"t", "h", "e", ""};
  for (int i = 1; i <= 4; ++i) {
    board.Cipher(i) = cipher[i - 1];
    board.Answer(i) = answer[i - 1];
  }
  return board;
}

void ExpectSameCells(const board::Board& actual, const board::Board& expected) {
  for (int i = 1; i <= kBoardCells; ++i) {
    EXPECT_EQ(actual.Cipher(i), expected.Cipher(i)) << "cipher cell " << i;
    EXPECT_EQ(actual.Answer(i), expected.Answer(i)) << "answer cell " << i;
  }
}

// ==== The bytes written ====

TEST(EncodePuzzleTest, FourCellExampleIsTheHandWrittenFixture) {
  const std::string fixture = ReadFixture("four_cells.crp");
  // The size is checked first, so an absent fixture stops here. 1199 is one less than 240 lines of
  // 5 bytes because the empty answer of cell 4 takes only 4 bytes.
  ASSERT_EQ(fixture.size(), 1199u);
  EXPECT_EQ(EncodePuzzle(FourCellBoard()), fixture);
}

TEST(EncodePuzzleTest, BlankBoardIs240BlankLinesWithNoEndOfFileByte) {
  const std::string bytes = EncodePuzzle(BlankBoard());
  EXPECT_EQ(bytes.size(), 1200u);
  EXPECT_EQ(bytes, BlankLines(240));
  EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
}

TEST(EncodePuzzleTest, LinesRunCipherThenAnswerCellByCell) {
  board::Board board = BlankBoard();
  board.Cipher(1) = "a";
  board.Answer(1) = "b";
  board.Cipher(2) = "c";
  board.Answer(120) = "z";
  // Three set lines, 236 blank ones and the last make 240: the answer of cell 120 is the very last
  // line, and the cipher of cell 2 comes straight after the answer of cell 1.
  const std::string expected = Quoted("a") + Quoted("b") + Quoted("c") + BlankLines(236) + Quoted("z");
  EXPECT_EQ(EncodePuzzle(board), expected);
}

struct LineCase {
  const char* label;
  std::string cell;
  std::string line;  // the bytes written for the cell
};

class EncodeLineTest : public ::testing::TestWithParam<LineCase> {};

// Only the first cipher cell varies, so the other 239 lines must stay blank; a cell that spilled
// into a second line or lost its line end would break the comparison.
TEST_P(EncodeLineTest, CellIsWrittenAsItsLine) {
  board::Board board = BlankBoard();
  board.Cipher(1) = GetParam().cell;
  EXPECT_EQ(EncodePuzzle(board), GetParam().line + BlankLines(239));
}

// A quoted X stands for the double quote, so a cell holding a real capital X is written without
// quotes to tell the two apart. Only the exact one-letter text X is affected: x and XX are quoted
// as usual.
INSTANTIATE_TEST_SUITE_P(
    Cells, EncodeLineTest,
    ::testing::Values(LineCase{"Empty", "", "\x22\x22\r\n"}, LineCase{"Blank", " ", "\x22 \x22\r\n"},
                      LineCase{"Letter", "Q", "\"Q\"\r\n"}, LineCase{"Comma", ",", "\",\"\r\n"},
                      LineCase{"DoubleQuoteAsQuotedX", "\"", "\"X\"\r\n"},
                      LineCase{"CapitalXUnquoted", "X", "X\r\n"}, LineCase{"LowerCaseX", "x", "\"x\"\r\n"},
                      LineCase{"LongerTextWithX", "XX", "\"XX\"\r\n"},
                      LineCase{"ControlCharacter", "\x01", "\"\x01\"\r\n"},
                      LineCase{"HighByte", "\xE9", "\"\xE9\"\r\n"},
                      LineCase{"LongText", std::string(300, 'k'), "\"" + std::string(300, 'k') + "\"\r\n"},
                      // A quote inside a quoted line would end the field early.
                      LineCase{"QuoteAmongOtherCharacters", "a\"b", "a\"b\r\n"},
                      // A leading quote would open a quoted field; behind a tab the line stays
                      // unquoted, and the reader drops the tab.
                      LineCase{"LeadingQuoteBehindATab", "\"ab", "\t\"ab\r\n"},
                      // 0x1A would end the data on reading.
                      LineCase{"EndOfDataByteLeftOut", "\x1A", "\"\"\r\n"},
                      LineCase{"EndOfDataByteInsideText",
                               "a\x1A"
                               "b",
                               "\"ab\"\r\n"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.label); });

// ==== The reading rules ====

struct ReadCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> fields;  // every field read, in order
  int error = 0;
};

class DecodeRulesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DecodeRulesTest, ReadsTheFields) {
  PuzzlePairs decoded;
  const int error = DecodePuzzle(GetParam().bytes, decoded);
  EXPECT_EQ(error, GetParam().error);
  if (error == 0) {
    EXPECT_EQ(Fields(decoded), GetParam().fields);
  }
}

// Fields are read in pairs, so the accepted cases hold an even number of them, zero included. An
// empty line or trailing blanks after complete pairs still begin another field, and that cipher
// without an answer gives 62. In ExtraEmptyLineAfterPairs the fields are a, b and an empty one,
// which makes three.
INSTANTIATE_TEST_SUITE_P(
    Rules, DecodeRulesTest,
    ::testing::Values(
        ReadCase{"QuotedLines", "\"a\"\r\n\"b\"\r\n", {"a", "b"}},
        ReadCase{"EmptyAndBlankStayApart", "\"\"\r\n\" \"\r\n", {"", " "}},
        ReadCase{"QuotedValueHoldsCommasBlanksCrLf", "\"a, b\r\nc \"\r\n\"d\"\r\n", {"a, b\r\nc ", "d"}},
        ReadCase{"BlanksAroundQuotedField", "  \"a\"   ,  \"b\"  \r\n", {"a", "b"}},
        ReadCase{"ByteAfterClosingQuoteBeginsNextField", "\"a\"b\r\n", {"a", "b"}},
        ReadCase{"UnquotedTrimmed", "  a  \r\n\t b\r\n", {"a", "b"}},
        ReadCase{"UnquotedKeepsInnerBlanks", "a b,c\r\n", {"a b", "c"}},
        ReadCase{"UnquotedTwoFieldsOnALine", "a,b\r\n", {"a", "b"}},
        ReadCase{"EmptyLineIsOneEmptyField", "\r\n\"b\"\r\n", {"", "b"}},
        // A lone LF ends a line as CR LF does, after a quoted field too; between the
        // quotes it belongs to the value.
        ReadCase{"LoneLfEndsUnquoted", "a\nb\r\nc\n\r\n", {"a", "b", "c", ""}},
        ReadCase{"LoneLfEndsQuoted", "\"a\"\n\"b\"  \n\"c\"\n\"d\"\n", {"a", "b", "c", "d"}},
        ReadCase{"LfInsideQuotesBelongsToTheValue", "\"a\nb\"\n\"c\"\n", {"a\nb", "c"}},
        ReadCase{"CrWithoutLf", "\"a\"\r\"b\"\rc\rd", {"a", "b", "c", "d"}},
        ReadCase{"NulDropped", "\"a\0b\"\r\n\0c\0\r\n"s, {"ab", "c"}},
        ReadCase{"EndOfDataByteEndsEverything", "\"a\"\r\n\"b\"\r\n\x1A\"c\"\r\n\"d\"\r\n", {"a", "b"}},
        ReadCase{"EndOfDataByteEndsQuotedField",
                 "\"a\"\r\n\"b\x1A"
                 "c\"\r\n",
                 {"a", "b"}},
        ReadCase{"UnclosedQuoteRunsToEnd", "\"a\"\r\n\"b,c", {"a", "b,c"}},
        ReadCase{"QuotedXIsTheDoubleQuote", "\"X\"\r\n \"X\" \r\n", {"\"", "\""}},
        ReadCase{"QuotedXAtTheVeryEnd", "\"a\"\r\n\"X\"", {"a", "\""}},
        ReadCase{"UnquotedXStaysX", "X\r\n  X \r\n", {"X", "X"}},
        ReadCase{"LowerCaseXStaysX", "\"x\"\r\nx\r\n", {"x", "x"}},
        ReadCase{"LongerQuotedTextIsNotSubstituted", "\"XX\"\r\n\"Xa\"\r\n", {"XX", "Xa"}},
        ReadCase{"EmptyFile", "", {}}, ReadCase{"EndOfDataByteFirst", "\x1A\"a\"\r\n\"b\"\r\n", {}},
        ReadCase{"OddFieldCount", "\"a\"\r\n\"b\"\r\n\"c\"\r\n", {}, 62},
        ReadCase{"ExtraEmptyLineAfterPairs", "\"a\"\r\n\"b\"\r\n\r\n", {}, 62},
        ReadCase{"OnlyBlanksLeftAfterPairs", "\"a\"\r\n\"b\"\r\n   ", {}, 62},
        ReadCase{"CipherFieldThenOnlyBlanks", "\"a\"\r\n   ", {}, 62}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.label); });

TEST(DecodePuzzleTest, FourCellFixtureGivesEveryCellBack) {
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(ReadFixture("four_cells.crp"), decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  board::Board loaded;
  ApplyPuzzle(decoded, loaded);
  ExpectSameCells(loaded, FourCellBoard());
}

TEST(DecodePuzzleTest, DataAfterThe120thPairIsIgnored) {
  std::string lines;
  for (int i = 1; i <= 5000; ++i) lines += Quoted(std::to_string(i));
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(lines, decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  EXPECT_EQ(decoded.pairs.front(), std::make_pair("1"s, "2"s));
  EXPECT_EQ(decoded.pairs.back(), std::make_pair("239"s, "240"s));
}

// With fewer than 120 pairs a lone extra line would be an odd field and give 62. After the 240th
// line the decoder has all it wants, and none of these tails changes the result or the pair count.
TEST(DecodePuzzleTest, TextAfterThe240LinesIsIgnored) {
  for (const std::string& tail : {"\r\n"s, "\"odd\"\r\n"s, "stray text"s, "   "s}) {
    PuzzlePairs decoded;
    EXPECT_EQ(DecodePuzzle(BlankLines(240) + tail, decoded), 0) << tail;
    EXPECT_EQ(decoded.pairs.size(), 120u) << tail;
  }
}

TEST(DecodePuzzleTest, TenMegabyteFieldIsReadWhole) {
  // DecodePuzzle takes some 20 MB here; the limit kMaxPuzzleFileBytes applies when loading through
  // ReadPuzzleFile. The text comes once quoted and once unquoted, so both ways of reading a field
  // meet a long value.
  const std::string big(10 * 1024 * 1024, 'w');
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(Quoted(big) + big + "\r\n", decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 1u);
  EXPECT_EQ(decoded.pairs[0].first.size(), big.size());
  EXPECT_EQ(decoded.pairs[0].second.size(), big.size());
}

// ==== Round trips ====

struct RoundTripCase {
  const char* label;
  std::string text;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, CellComesBackAsItWas) {
  board::Board board = BlankBoard();
  board.Cipher(1) = GetParam().text;
  board.Answer(1) = GetParam().text;
  board.Cipher(60) = GetParam().text;
  board.Answer(120) = GetParam().text;
  board.Cipher(2) = "q";  // neighbours show a shifted field at once
  board.Answer(61) = "r";
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(EncodePuzzle(board), decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  board::Board loaded;
  ApplyPuzzle(decoded, loaded);
  ExpectSameCells(loaded, board);
}

// NUL and 0x1A are left out because they cannot survive the trip: the reader drops NUL, and the
// writer leaves 0x1A out of the file.
std::string ControlCharacters() {
  std::string out;
  for (int c = 1; c < 32; ++c) {
    if (c != 0x1A) out += static_cast<char>(c);
  }
  return out;
}

std::string HighBytes() {
  std::string out;
  for (int c = 128; c < 256; ++c) out += static_cast<char>(c);
  return out;
}

// BlanksAround must be written quoted, because an unquoted field loses its outer blanks. Line
// feeds and carriage returns need the quotes too, or they would end the field. Texts with a double
// quote among other characters cannot be quoted and go out bare, with a tab in front when the
// quote comes first.
INSTANTIATE_TEST_SUITE_P(
    Cells, RoundTripTest,
    ::testing::Values(RoundTripCase{"Empty", ""}, RoundTripCase{"Blank", " "}, RoundTripCase{"Comma", ","},
                      RoundTripCase{"DoubleQuote", "\""}, RoundTripCase{"CapitalX", "X"},
                      RoundTripCase{"LowerCaseX", "x"}, RoundTripCase{"Letter", "Q"}, RoundTripCase{"Tab", "\t"},
                      RoundTripCase{"LineFeed", "\n"}, RoundTripCase{"CarriageReturn", "\r"},
                      RoundTripCase{"ControlCharacters", ControlCharacters()},
                      RoundTripCase{"HighBytes", HighBytes()},
                      RoundTripCase{"LongText", std::string(5000, 'L') + ", X x\r\n "},
                      RoundTripCase{"TextWithQuoteInside", "a\"b"}, RoundTripCase{"LeadingQuote", "\"ab"},
                      RoundTripCase{"LeadingQuoteThenBlank", "\" a"}, RoundTripCase{"TwoQuotes", "\"\""},
                      RoundTripCase{"QuotedWord", "\"ab\""}, RoundTripCase{"BlanksAround", "  a  "}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) { return std::string(param.param.label); });

TEST(RoundTripTest, BoardOfEveryKindOfCellComesBackWhole) {
  const std::vector<std::string> kinds = {"",   " ",  ",",    "\"",  "X",   "x",    "\x07",
                                          "\n", "\r", "\xB0", "abc", "a,b", "a\"b", "Z"};
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    // Cipher cells step through the 14 kinds in turn. The answers take index i * 7 + 3 modulo 14,
    // which is 10 for odd cells and 3 for even ones, so cell 1 holds a blank over abc and cell 2 a
    // comma over a double quote.
    board.Cipher(i) = kinds[static_cast<std::size_t>(i) % kinds.size()];
    board.Answer(i) = kinds[static_cast<std::size_t>(i * 7 + 3) % kinds.size()];
  }
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(EncodePuzzle(board), decoded), 0);
  board::Board loaded;
  ApplyPuzzle(decoded, loaded);
  ExpectSameCells(loaded, board);
}

// A file that went through a Unix editor or a git checkout has lost its CRs.
TEST(RoundTripTest, LfOnlyCopyOfAWrittenFileLoadsAsTheOriginal) {
  const std::vector<std::string> kinds = {"",   " ",    ",",   "\"",  "X",    "x",    "\x07", "\n",
                                          "\r", "\xB0", "abc", "a,b", "a\"b", "\"ab", "  a  "};
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    // 7 and 15 share no factor, so the answers run through all 15 kinds as well, in another order
    // than the ciphers: cell 1 takes index 10, cell 2 index 2, cell 3 index 9.
    board.Cipher(i) = kinds[static_cast<std::size_t>(i) % kinds.size()];
    board.Answer(i) = kinds[static_cast<std::size_t>(i * 7 + 3) % kinds.size()];
  }
  std::string lf_only;
  const std::string written = EncodePuzzle(board);
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Only a CR directly before an LF goes. The CR that is itself a cell sits between quotes, with
    // a quote after it, and has to stay or that cell would come back empty.
    if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n') continue;
    lf_only += written[i];
  }
  ASSERT_LT(lf_only.size(), written.size());
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(lf_only, decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  board::Board loaded;
  ApplyPuzzle(decoded, loaded);
  ExpectSameCells(loaded, board);
}

TEST(RoundTripTest, EndOfDataByteInACellCostsNoOtherCell) {
  board::Board board = BlankBoard();
  board.Cipher(1) = "\x1A";
  board.Answer(1) = "t";
  board.Cipher(2) = "a\x1A";
  board.Answer(120) = "z";
  PuzzlePairs decoded;
  // Had the 0x1A of cell 1 reached the file, decoding would have stopped inside the first field
  // and lost the rest. Left out by the writer, it costs just itself: cell 1 becomes empty and cell
  // 2 keeps its a.
  ASSERT_EQ(DecodePuzzle(EncodePuzzle(board), decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  EXPECT_EQ(decoded.pairs[0], std::make_pair(""s, "t"s));
  EXPECT_EQ(decoded.pairs[1].first, "a");
  EXPECT_EQ(decoded.pairs[119].second, "z");
}

TEST(RoundTripTest, QuoteThatNoLineCanHoldKeepsTheOtherCellsInPlace) {
  board::Board board = BlankBoard();
  board.Cipher(1) = "\"a, b";  // only a program could put this in; no line holds it
  board.Answer(1) = "t";
  board.Cipher(2) = "u";
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle(EncodePuzzle(board), decoded), 0);
  ASSERT_EQ(decoded.pairs.size(), 120u);
  // Bare, this text would be split at its comma into two fields and shift every later cell; inside
  // quotes, its own quote would end the field at once. So the quote alone is given up and the rest
  // comes back in its place.
  EXPECT_EQ(decoded.pairs[0], std::make_pair("a, b"s, "t"s));
  EXPECT_EQ(decoded.pairs[1].first, "u");
}

// ==== The letter pool ====

TEST(RebuildLetterPoolTest, AnswersTakeTheirLettersOutWhateverThePoolHeld) {
  board::Board board = BlankBoard();
  // The pool starts with every letter gone, so any letter found later was put back by the rebuild
  // and not left over.
  for (int k = 1; k <= board::kPoolSize; ++k) board.Pool(k) = " ";
  board.Answer(3) = "t";
  board.Answer(40) = "h";
  board.Answer(41) = "e";
  board.Answer(99) = "e";
  RebuildLetterPool(board);
  for (int k = 1; k <= board::kPoolSize; ++k) {
    const std::string letter(1, static_cast<char>('a' + k - 1));
    // Entry k stands for the k-th letter: 5 is e, 8 is h and 20 is t. The e used in two answers
    // empties the same entry, so the second one changes nothing.
    EXPECT_EQ(board.Pool(k), k == 5 || k == 8 || k == 20 ? " " : letter) << "entry " << k;
  }
}

TEST(RebuildLetterPoolTest, OnlyWholeLowerCaseLettersCount) {
  board::Board board = BlankBoard();
  // A capital, a digit, a blank, an empty text, two letters, the character that follows z in
  // ASCII, and a quote: none of them may take a letter out of the pool.
  const char* answers[] = {"T", "7", " ", "", "ab", "{", "\""};
  for (int i = 0; i < 7; ++i) board.Answer(i + 1) = answers[i];
  RebuildLetterPool(board);
  for (int k = 1; k <= board::kPoolSize; ++k)
    EXPECT_EQ(board.Pool(k), std::string(1, static_cast<char>('a' + k - 1)));
}

TEST(ApplyPuzzleTest, FewerPairsReplaceOnlyTheFirstCellsAndTheCursorStays) {
  board::Board board = BlankBoard();
  for (int i = 1; i <= kBoardCells; ++i) board.Cipher(i) = board.Answer(i) = "o";
  board.CursorDown();
  board.CursorRight();
  const board::BoardCursor cursor = board.cursor;
  PuzzlePairs decoded;
  ASSERT_EQ(DecodePuzzle("\"a\"\r\n\"b\"\r\n\"c\"\r\n\"\"\r\n", decoded), 0);
  ApplyPuzzle(decoded, board);
  EXPECT_EQ(board.Cipher(1), "a");
  EXPECT_EQ(board.Answer(1), "b");
  EXPECT_EQ(board.Cipher(2), "c");
  EXPECT_EQ(board.Answer(2), "");
  EXPECT_EQ(board.Cipher(3), "o");
  EXPECT_EQ(board.Answer(120), "o");
  // The pool is rebuilt from the whole board, kept cells included, not just from the pairs loaded.
  EXPECT_EQ(board.Pool(2), " ");   // b is now an answer
  EXPECT_EQ(board.Pool(15), " ");  // o still is
  EXPECT_EQ(board.Pool(1), "a");   // a is only a cipher
  EXPECT_EQ(board.cursor, cursor);
}

// ==== Through the file services ====

class PuzzleFileTest : public ::testing::Test {
 protected:
  PuzzleFileTest() : machine_(host_, scratch_.path()), console_(machine_), program_(console_) {
    // The handler only records the number and returns, so an empty raised_ means no error and a
    // list of one means a single error was raised.
    console_.SetErrorHandler([this] { raised_.push_back(console_.ErrorNumber()); });
    program_.board = BlankBoard();
  }

  std::filesystem::path PathOf(const std::string& name) const { return scratch_.path() / name; }
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Cells and pool as the test left them: the blank board with "m" in cipher cell 1.
  void ExpectBoardUntouched() const {
    board::Board expected = BlankBoard();
    expected.Cipher(1) = "m";
    ExpectSameCells(program_.board, expected);
    for (int k = 1; k <= board::kPoolSize; ++k) EXPECT_EQ(program_.board.Pool(k), expected.Pool(k));
  }

  // Members are built in the order they are declared, and the later ones need the earlier: the
  // machine takes the host and the folder, the console the machine, the program the console.
  // Reordering these lines would use objects not yet built.
  testing::ScratchDirectory scratch_;
  testing::FakeHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
  std::vector<int> raised_;
};

TEST_F(PuzzleFileTest, SaveWritesTheBoardUnderTheNameInCapitals) {
  program_.board = FourCellBoard();
  WritePuzzleFile(program_, "qeb.crp");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"QEB.CRP"});
  EXPECT_EQ(scratch_.Read("QEB.CRP"), ReadFixture("four_cells.crp"));
}

TEST_F(PuzzleFileTest, SaveOverALongerFileLeavesNothingOfIt) {
  // 5000 bytes against the 1200 that a blank board writes: if the file were overwritten in place
  // without truncation, 3800 old bytes would stay at the end.
  scratch_.Write("OLD.CRP", std::string(5000, 'z'));
  WritePuzzleFile(program_, "old.crp");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(scratch_.Read("OLD.CRP"), BlankLines(240));
}

TEST_F(PuzzleFileTest, LoadReplacesTheCellsRebuildsThePoolAndKeepsTheCursor) {
  scratch_.Write("QEB.CRP", ReadFixture("four_cells.crp"));
  // Three traces of earlier play: a cipher that the file must overwrite with a blank, a letter
  // missing from the pool that must return, and a moved cursor that must stay.
  program_.board.Cipher(7) = "k";
  program_.board.Pool(1) = " ";
  program_.board.CursorLeft();
  const board::BoardCursor cursor = program_.board.cursor;
  ReadPuzzleFile(program_, "qeb.crp");
  EXPECT_TRUE(raised_.empty());
  ExpectSameCells(program_.board, FourCellBoard());
  for (int k = 1; k <= board::kPoolSize; ++k) {
    const std::string letter(1, static_cast<char>('a' + k - 1));
    EXPECT_EQ(program_.board.Pool(k), k == 5 || k == 8 || k == 20 ? " " : letter);
  }
  EXPECT_EQ(program_.board.cursor, cursor);
}

TEST_F(PuzzleFileTest, LoadFindsAFileMadeElsewhereInLowerCase) {
  scratch_.Write("abc.crp", Quoted("v") + Quoted("w"));
  ReadPuzzleFile(program_, "ABC.crp");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(program_.board.Cipher(1), "v");
  EXPECT_EQ(program_.board.Answer(1), "w");
}

TEST_F(PuzzleFileTest, LoadWithTrailingLineAfter240LinesLoadsThemAll) {
  board::Board saved = FourCellBoard();
  saved.Answer(120) = "y";
  scratch_.Write("T.CRP", EncodePuzzle(saved) + "\r\n");
  ReadPuzzleFile(program_, "t.crp");
  EXPECT_TRUE(raised_.empty());
  ExpectSameCells(program_.board, saved);
}

struct FailedLoadCase {
  const char* label;
  std::string name;
  int error;
};

class FailedLoadTest : public PuzzleFileTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoadTest, RaisesTheErrorAndChangesNothing) {
  program_.board.Cipher(1) = "m";
  // A file of complete pairs before an odd field: all or nothing, so none is stored.
  scratch_.Write("ODD.CRP", Quoted("a") + Quoted("b") + Quoted("c"));
  // Every case gets the same folder, whichever file it names. SHUT.CRP holds a complete pair, so
  // only its permissions can make it fail.
  std::filesystem::create_directory(PathOf("FOLDER.CRP"));
  scratch_.Write("SHUT.CRP", Quoted("a") + Quoted("b"));
  std::filesystem::permissions(PathOf("SHUT.CRP"), std::filesystem::perms::none);
  ReadPuzzleFile(program_, GetParam().name);
  EXPECT_EQ(raised_, std::vector<int>{GetParam().error});
  ExpectBoardUntouched();
}

// The bad names get 64 and not 53 although no file has them, so a bad name is told apart from a
// missing file. As a pattern od*.crp would match ODD.CRP, and it is refused all the same. The
// backslash separates folders as in DOS, and a missing folder gives 76.
INSTANTIATE_TEST_SUITE_P(
    Situations, FailedLoadTest,
    ::testing::Values(FailedLoadCase{"Missing", "none.crp", 53}, FailedLoadCase{"OddFieldCount", "odd.crp", 62},
                      FailedLoadCase{"Directory", "folder.crp", 75},
                      // Refused by its mode bits, also to the superuser.
                      FailedLoadCase{"Unreadable", "shut.crp", 75},
                      FailedLoadCase{"MissingDirectory", "nodir\\a.crp", 76},
                      FailedLoadCase{"OtherDrive", "a:odd.crp", 68}, FailedLoadCase{"SecondDot", "o.d.crp", 64},
                      FailedLoadCase{"Wildcard", "od*.crp", 64}, FailedLoadCase{"Plus", "o+d.crp", 64}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& param) { return std::string(param.param.label); });

TEST_F(PuzzleFileTest, SaveOverAReadOnlyFileFailsWith75AndKeepsIt) {
  scratch_.Write("KEEP.CRP", "old");
  ::chmod(PathOf("KEEP.CRP").c_str(), 0444);
  // On Unix a rename may replace a read-only file when the folder is writable, so the refusal has
  // to follow from the file's own mode. The listing below shows that nothing is left beside it.
  WritePuzzleFile(program_, "keep.crp");
  EXPECT_EQ(raised_, std::vector<int>{75});
  EXPECT_EQ(scratch_.Read("KEEP.CRP"), "old");
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"KEEP.CRP"});
}

TEST_F(PuzzleFileTest, DiskFullWhileSavingKeepsThePreviousFileWhole) {
  const std::string previous = EncodePuzzle(FourCellBoard());
  scratch_.Write("PREV.CRP", previous);
  // The blank board needs 1200 bytes, so the space runs out part way. The old contents can only
  // survive if they are not overwritten before the new ones are complete.
  machine_.files().SetWriteLimitForTesting(600);
  WritePuzzleFile(program_, "prev.crp");
  EXPECT_EQ(raised_, std::vector<int>{61});
  EXPECT_EQ(scratch_.Read("PREV.CRP"), previous);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"PREV.CRP"});
}

TEST_F(PuzzleFileTest, HostileFilesLoadOrAreRefusedWithoutHarm) {
  // Far larger than any board: refused as bad data, the board as it was.
  program_.board.Cipher(1) = "m";
  const std::string big(10 * 1024 * 1024, 'h');
  scratch_.Write("BIG.CRP", Quoted(big) + Quoted("a"));
  ReadPuzzleFile(program_, "big.crp");
  EXPECT_EQ(raised_, std::vector<int>{62});
  EXPECT_EQ(program_.board.Cipher(1), "m");
  raised_.clear();

  // Exactly at the limit: a long text loads whole.
  const std::string long_text(kMaxPuzzleFileBytes - 9, 'h');
  scratch_.Write("LONG.CRP", Quoted(long_text) + Quoted("a"));
  // The 9 bytes held back are the two quotes and CR LF around the long text, 4, and the whole line
  // for a, 5.
  ASSERT_EQ(Quoted(long_text).size() + Quoted("a").size(), kMaxPuzzleFileBytes);
  ReadPuzzleFile(program_, "long.crp");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(program_.board.Cipher(1), long_text);
  EXPECT_EQ(program_.board.Answer(1), "a");

  // 10000 lines of 6 bytes are 60000, within the limit, and only the first 240 lines reach the
  // board.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "line\r\n";
  scratch_.Write("MANY.CRP", many);
  ReadPuzzleFile(program_, "many.crp");
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(program_.board.Cipher(1), "line");
  EXPECT_EQ(program_.board.Answer(120), "line");

  // The s suffix keeps the NUL inside the literal. The reader drops it, takes each lone CR as a
  // line end and stops at 0x1A, so it sees a, b and c, an odd count; the d is never reached.
  scratch_.Write("MIXED.CRP", "\"a\0\"\r\"b\"\rc\x1A\"d\"\r\n"s);
  ReadPuzzleFile(program_, "mixed.crp");
  EXPECT_EQ(raised_, std::vector<int>{62});  // three fields before the 0x1A
  // Still the text of the load before, since the refused file stored nothing.
  EXPECT_EQ(program_.board.Cipher(1), "line");
}

}  // namespace
}  // namespace wordloom::files
