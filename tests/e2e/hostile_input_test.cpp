// Bad input tried on purpose against the whole program: puzzle files that are empty,
// tiny, huge, binary, unreadable or not files at all; names with every character a file
// name cannot hold; a binary or huge documentation file; and every key code in every
// place that reads keys. Each is met with a clear report or its rule, the program goes
// on, and the board is kept unless a load was good.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/program_flow.h"
#include "board/board.h"
#include "board/program.h"
#include "console/console.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/quiet_polls.h"
#include "presenters/headless/key_script.h"
#include "support/case_name.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// ==== Running the program in this process, with the board to look at afterwards ====

struct Cells {
  std::vector<std::string> cipher, answer, pool;
  int cursor_index = 0;
};

struct ProgramRun {
  bool ended_by_program = false;                // else the script was used up while the program waited
  std::vector<std::vector<std::string>> dumps;  // the text rows at each <dump>
  std::vector<std::string> rows;                // the final picture's text rows 1 to 25
  Cells cells;
  int bells = 0;
};

// Types a parsed key script as the headless host does, one key where the program has
// gone quiet (a blocking read, or a second empty poll over the same picture); a <dump>
// keeps the picture's text rows; a used-up script ends the run.
class ScriptHost : public platform::Host {
 public:
  explicit ScriptHost(std::vector<headless::ScriptStep> steps) : steps_(std::move(steps)) {}

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override {
    if (quiet_.SecondOverSamePicture(screen)) Feed(screen, keys);
  }
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override { Feed(screen, keys); }
  void Bell() override {}
  void Finish(const platform::Screen&) override {}

  bool used_up = false;
  std::vector<std::vector<std::string>> dumps;

 private:
  void Feed(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
    quiet_.Reset();
    for (; next_ < steps_.size() && std::holds_alternative<headless::ScriptDump>(steps_[next_]); ++next_) {
      std::vector<std::string> rows;
      for (int row = 1; row <= platform::kTextRows; ++row) rows.push_back(testing::ScreenRow(screen, row));
      dumps.push_back(std::move(rows));
    }
    if (next_ == steps_.size()) {
      used_up = true;
      throw platform::ProcessExit{0};
    }
    keys.Push(std::get<headless::ScriptKey>(steps_[next_++]).key);
  }

  std::vector<headless::ScriptStep> steps_;
  std::size_t next_ = 0;
  platform::QuietPolls quiet_;
};

ProgramRun RunInProcess(std::string_view script, const fs::path& directory) {
  const auto parsed = headless::ParseKeyScript(script);
  EXPECT_EQ(parsed.error, "") << script;
  ScriptHost host(parsed.steps);
  platform::Machine machine(host, directory);
  console::Console console(machine);
  board::Program program(console);
  try {
    app::RunProgram(program);
  } catch (const platform::ProcessExit&) {
  }
  ProgramRun run;
  run.ended_by_program = !host.used_up;
  run.dumps = host.dumps;
  for (int row = 1; row <= platform::kTextRows; ++row)
    run.rows.push_back(testing::ScreenRow(machine.screen(), row));
  for (int i = 1; i <= kBoardCells; ++i) {
    run.cells.cipher.push_back(program.board.Cipher(i));
    run.cells.answer.push_back(program.board.Answer(i));
  }
  for (int k = 1; k <= board::kPoolSize; ++k) run.cells.pool.push_back(program.board.Pool(k));
  run.cells.cursor_index = program.board.cursor.index;
  run.bells = machine.bells();
  return run;
}

template <typename Case>
std::string LabelOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.label;
}

std::string Row(const std::vector<std::string>& rows, int row) { return rows[static_cast<std::size_t>(row - 1)]; }

// The number at the end of the report on row 15 (inside the menu's frame), when rows 15
// and 16 show a file error report; -1 when they do not.
int ReportedNumber(const std::vector<std::string>& rows) {
  if (Row(rows, 16).substr(10, 20) != "Hit any key to retry") return -1;
  std::string report = Row(rows, 15).substr(10, 21);
  report.erase(report.find_last_not_of(' ') + 1);
  const std::size_t space = report.find_last_of(' ');
  const std::string number = space == std::string::npos ? "" : report.substr(space + 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(number);
}

bool Shows(const std::vector<std::string>& rows, std::string_view text) {
  for (const auto& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<std::string> Blanks(std::size_t n) { return std::vector<std::string>(n, " "); }

// A file's bytes as a parameter: given, or made by the test that uses them, so that a
// large file costs only the test that reads it (gtest makes every parameter when the
// test program starts, whichever tests it runs).
class FileBytes {
 public:
  // Not explicit: a table of cases gives text or a maker alike.
  FileBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  FileBytes(const char* bytes) : bytes_(bytes) {}
  FileBytes(std::string (*make)()) : make_(make) {}
  std::string Make() const { return make_ ? make_() : bytes_; }

 private:
  std::string bytes_;
  std::string (*make_)() = nullptr;
};

std::vector<std::string> FullPool() {
  std::vector<std::string> pool;
  for (char c = 'a'; c <= 'z'; ++c) pool.emplace_back(1, c);
  return pool;
}

std::vector<std::string> PoolWithout(std::string_view letters) {
  auto pool = FullPool();
  for (char c : letters) pool[static_cast<std::size_t>(c - 'a')] = " ";
  return pool;
}

// ==== Puzzle files that are not what a save writes ====

// Before each load the board holds A and B over the guess e for A: cipher cells 1 and 2
// hold "A" and "B", answer cell 1 "e", every other cell " ", and the pool lacks e.
constexpr std::string_view kBoardThenLoad = "xAB<Enter>e<Enter><F1><F3>hostile<Enter><dump> <Esc>";

Cells BoardBeforeTheLoad() {
  Cells cells{Blanks(120), Blanks(120), PoolWithout("e"), 1};
  cells.cipher[0] = "A";
  cells.cipher[1] = "B";
  cells.answer[0] = "e";
  return cells;
}

// The board before the load with cells 1.. replaced by `pairs` and the pool rebuilt.
Cells Loaded(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view pool_lacks) {
  Cells cells = BoardBeforeTheLoad();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    cells.cipher[i] = pairs[i].first;
    cells.answer[i] = pairs[i].second;
  }
  cells.pool = PoolWithout(pool_lacks);
  return cells;
}

void ExpectCells(const Cells& actual, const Cells& expected) {
  ASSERT_EQ(actual.cipher.size(), expected.cipher.size());
  for (std::size_t i = 0; i < actual.cipher.size(); ++i) {
    // A mismatch in a 10 MB cell is reported by size, not by content.
    if (actual.cipher[i].size() > 1000 || expected.cipher[i].size() > 1000) {
      EXPECT_EQ(actual.cipher[i].size(), expected.cipher[i].size()) << "cipher cell " << i + 1;
      EXPECT_TRUE(actual.cipher[i] == expected.cipher[i]) << "cipher cell " << i + 1;
    } else {
      EXPECT_EQ(actual.cipher[i], expected.cipher[i]) << "cipher cell " << i + 1;
    }
    EXPECT_EQ(actual.answer[i], expected.answer[i]) << "answer cell " << i + 1;
  }
  EXPECT_EQ(actual.pool, expected.pool);
  EXPECT_EQ(actual.cursor_index, expected.cursor_index);
}

// A load that is refused: the report with its number, the board as it was, and the
// program back in edit mode afterwards.
void ExpectRefused(const ProgramRun& run, int number) {
  ASSERT_EQ(run.dumps.size(), 1u);
  const auto& report = run.dumps[0];
  EXPECT_EQ(ReportedNumber(report), number) << Row(report, 15);
  EXPECT_FALSE(Shows(report, "Done! Press any key"));
  EXPECT_FALSE(run.ended_by_program);
  EXPECT_NE(Row(run.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
  ExpectCells(run.cells, BoardBeforeTheLoad());
}

void ExpectLoaded(const ProgramRun& run, const Cells& expected) {
  ASSERT_EQ(run.dumps.size(), 1u);
  const auto& done = run.dumps[0];
  EXPECT_EQ(Row(done, 15).substr(10, 19), "Done! Press any key");
  EXPECT_FALSE(run.ended_by_program);
  ExpectCells(run.cells, expected);
}

struct HostileFile {
  const char* label;
  FileBytes bytes;
  int refused_with;  // 0: the load is good
  Cells loaded;      // what a good load leaves
};

std::vector<HostileFile> HostileFiles() {
  const std::string k_pairs_line = "\"k\"\r\n";
  std::vector<std::pair<std::string, std::string>> all_k(120, {"k", "k"});
  return {
      // Nothing to read: no cell changes, and the rebuilt pool agrees with the answers.
      {"Empty", "", 0, Loaded({}, "e")},
      {"OnlyEndOfData", "\x1A\"Q\"\r\n\"t\"\r\n", 0, Loaded({}, "e")},
      // 5,000 pairs: the board has room for 120; the rest is not read.
      {"TenThousandLines", Repeated(k_pairs_line, 10000), 0, Loaded(all_k, "k")},
      {"TenThousandAndOneLines", Repeated(k_pairs_line, 10001), 0, Loaded(all_k, "k")},
      // NUL bytes are dropped from every field; a 1Ah byte ends the data.
      {"NulBytesInFields", std::string("\"Q\0\"\r\n\"\0t\"\r\n", 12), 0, Loaded({{"Q", "t"}}, "t")},
      {"NulBytesOnly", std::string("\0\0\0", 3), 62, {}},
      {"EndOfDataAfterAPair", "\"Q\"\r\n\"t\"\r\n\x1A\"Z\"\r\n\"z\"\r\n", 0, Loaded({{"Q", "t"}}, "t")},
      {"EndOfDataInsideAPair", "\"Q\"\r\n\x1A\"t\"\r\n", 62, {}},
      // CR alone ends a field as CR LF does.
      {"QuotedLinesEndedByCrAlone", "\"Q\"\r\"t\"\r\"E\"\r\"h\"\r", 0, Loaded({{"Q", "t"}, {"E", "h"}}, "th")},
      {"UnquotedLinesEndedByCrAlone", "Q\rt\r", 0, Loaded({{"Q", "t"}}, "t")},
      {"OddNumberOfFields", "\"Q\"\r\n\"t\"\r\n\"E\"\r\n", 62, {}},
      // 10 MB in one line without an end: one field, and no answer field after it.
      {"TenMegabyteUnendedLine", +[] { return std::string(10'000'000, 'Q'); }, 62, {}},
  };
}

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, IsLoadedByTheRulesOrRefusedWithTheBoardKept) {
  const HostileFile& file = GetParam();
  const std::string bytes = file.bytes.Make();
  ScratchDirectory dir;
  dir.Write("HOSTILE.CRP", bytes);
  const ProgramRun run = RunInProcess(kBoardThenLoad, dir.path());
  if (file.refused_with != 0) {
    ExpectRefused(run, file.refused_with);
  } else {
    ExpectLoaded(run, file.loaded);
    // Edit mode shows the loaded board when the menu returns.
    EXPECT_NE(Row(run.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
  }
  EXPECT_EQ(dir.Read("HOSTILE.CRP"), bytes) << "a load changed the file";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(HostileFiles()), LabelOf<HostileFile>);

// Every file of one byte: one field at most, so the answer field of the first pair is
// missing (62), except for the 1Ah byte, which ends the data before anything.
class OneByteFileTest : public ::testing::TestWithParam<int> {};

TEST_P(OneByteFileTest, IsRefusedAsAnIncompletePairOrIsNoDataAtAll) {
  const char byte = static_cast<char>(GetParam());
  ScratchDirectory dir;
  dir.Write("HOSTILE.CRP", std::string(1, byte));
  const ProgramRun run = RunInProcess(kBoardThenLoad, dir.path());
  if (byte == '\x1A') {
    ExpectLoaded(run, Loaded({}, "e"));
  } else {
    ExpectRefused(run, 62);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, OneByteFileTest, ::testing::Range(0, 256), ::wordloom::testing::PrintedName());

// 10 MB in one quoted field, a file far larger than any board: every cell is drawn whole
// on every redraw, so the load refuses it as bad data rather than let each key take
// seconds.
TEST(HostileFileTest, TenMegabyteFieldIsRefusedAsBadData) {
  ScratchDirectory dir;
  dir.Write("HOSTILE.CRP", "\"" + std::string(10'000'000, 'Q') + "\"\r\n\"t\"\r\n");
  ExpectRefused(RunInProcess(kBoardThenLoad, dir.path()), 62);
}

// A board of 255-character cells, the longest line the prompt takes, is no reason to
// refuse a file.
TEST(HostileFileTest, BoardOfLongCellsIsLoaded) {
  ScratchDirectory dir;
  const std::string cipher(255, 'C'), answer(255, 'a');
  dir.Write("HOSTILE.CRP", Repeated("\"" + cipher + "\"\r\n\"" + answer + "\"\r\n", 120));
  const ProgramRun run = RunInProcess(kBoardThenLoad, dir.path());
  ExpectLoaded(run, Loaded(std::vector<std::pair<std::string, std::string>>(120, {cipher, answer}), ""));
}

TEST(HostileFileTest, UnreadableFileIsRefusedWith75WhoeverRuns) {
  ScratchDirectory dir;
  dir.Write("HOSTILE.CRP", "\"Q\"\r\n\"t\"\r\n");
  fs::permissions(dir.path() / "HOSTILE.CRP", fs::perms::none);
  ExpectRefused(RunInProcess(kBoardThenLoad, dir.path()), 75);
}

TEST(HostileFileTest, DirectoryNamedLikeAPuzzleFileIsRefusedWith75ForLoadAndSave) {
  ScratchDirectory dir;
  fs::create_directory(dir.path() / "HOSTILE.CRP");
  fs::create_directory(dir.path() / "HOSTILE.CRP" / "INSIDE");
  ExpectRefused(RunInProcess(kBoardThenLoad, dir.path()), 75);

  const ProgramRun save = RunInProcess("xAB<Enter>e<Enter><F1><F2>hostile<Enter><dump> <Esc>", dir.path());
  ASSERT_EQ(save.dumps.size(), 1u);
  EXPECT_EQ(ReportedNumber(save.dumps[0]), 75);
  EXPECT_FALSE(save.ended_by_program);
  ExpectCells(save.cells, BoardBeforeTheLoad());
  EXPECT_TRUE(fs::is_directory(dir.path() / "HOSTILE.CRP" / "INSIDE"));
}

TEST(HostileFileTest, SaveOverAReadOnlyFileIsRefusedWith75AndKeepsIt) {
  ScratchDirectory dir;
  dir.Write("HOSTILE.CRP", "\"old\"\r\n\"\"\r\n");
  fs::permissions(dir.path() / "HOSTILE.CRP", fs::perms::owner_read | fs::perms::group_read);
  const ProgramRun run = RunInProcess("xAB<Enter>e<Enter><F1><F2>hostile<Enter><dump> <Esc>", dir.path());
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(ReportedNumber(run.dumps[0]), 75);
  EXPECT_FALSE(run.ended_by_program);
  EXPECT_EQ(dir.Read("HOSTILE.CRP"), "\"old\"\r\n\"\"\r\n");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "HOSTILE.CRP") << "a save left something behind";
}

// ==== Names a file cannot have ====

struct BadName {
  const char* label;
  std::string typed;  // in key script syntax
  int save_error;     // the report of a save under it
  int load_error;
  int delete_error;
};

std::vector<BadName> BadNames() {
  std::vector<BadName> names;
  // Each character a DOS name cannot hold, inside a name: 64 everywhere; the wildcards
  // only for a save and a load, since a delete takes them as a pattern (matching nothing
  // here: 53).
  const std::vector<std::pair<const char*, std::string>> characters = {
      {"Quote", "\""}, {"Plus", "+"},    {"Colon", ":"},       {"Semicolon", ";"},    {"Less", "<lt>"},
      {"Equals", "="}, {"Greater", ">"}, {"OpenBracket", "["}, {"CloseBracket", "]"}, {"Bar", "|"}};
  for (const auto& [label, c] : characters) names.push_back({label, "ab" + c + "d", 64, 64, 64});
  names.push_back({"Star", "ab*d", 64, 64, 53});
  names.push_back({"QuestionMark", "ab?d", 64, 64, 53});
  names.push_back({"SecondDot", "ab.d", 64, 64, 64});
  // A drive other than C:, and a directory that is not there.
  names.push_back({"OtherDrive", "a:bd", 68, 68, 68});
  names.push_back({"MissingDirectory", "ab\\d", 76, 76, 53});
  names.push_back({"MissingDirectorySlash", "ab/d", 76, 76, 53});
  return names;
}

class BadNameTest : public ::testing::TestWithParam<BadName> {};

TEST_P(BadNameTest, IsReportedByNumberAndTouchesNoFile) {
  const BadName& name = GetParam();
  ScratchDirectory dir;
  dir.Write("OTHER.CRP", "\"Q\"\r\n\"t\"\r\n");
  for (const auto& [key, number] : {std::pair{"<F2>", name.save_error}, std::pair{"<F3>", name.load_error},
                                    std::pair{"<F4>", name.delete_error}}) {
    SCOPED_TRACE(key);
    const ProgramRun run = RunInProcess(
        "xAB<Enter>e<Enter><F1>" + std::string(key) + name.typed + "<Enter><dump> <Esc>", dir.path());
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(ReportedNumber(run.dumps[0]), number);
    EXPECT_FALSE(run.ended_by_program);
    ExpectCells(run.cells, BoardBeforeTheLoad());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"OTHER.CRP"});
  }
}

INSTANTIATE_TEST_SUITE_P(Names, BadNameTest, ::testing::ValuesIn(BadNames()), LabelOf<BadName>);

// A control character cannot be typed into a name: the line input takes nothing for it.
TEST(BadNameTest, ControlCharacterNeverReachesTheName) {
  ScratchDirectory dir;
  const ProgramRun run = RunInProcess("x<F1><F2>ab<C-a><C-z><#127>d<Enter><dump>", dir.path());
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(Row(run.dumps[0], 15).substr(10, 19), "Done! Press any key");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"ABD.CRP"});
}

// ==== The documentation file ====

struct Document {
  const char* label;
  FileBytes bytes;
};

std::vector<Document> Documents() {
  std::string binary;
  for (int round = 0; round < 8; ++round) {
    for (int c = 0; c < 256; ++c) {
      if (c != 0x1A) binary += static_cast<char>(c);
    }
  }
  binary += "\x1A after the end of the text";
  const auto huge = [] {
    std::string text;
    while (text.size() < 1'000'000) text += "A line of a very long document, shown by the type command.\r\n";
    return text;
  };
  return {{"Binary", binary}, {"Huge", +huge}};
}

class DocumentTest : public ::testing::TestWithParam<Document> {};

// Whatever the file holds, the viewer ends with its prompt, the next key brings the
// working mode and edit mode back, and the file is left as it was.
TEST_P(DocumentTest, IsShownAndTheProgramGoesOnToEditMode) {
  const std::string bytes = GetParam().bytes.Make();
  ScratchDirectory dir;
  dir.Write("wordloom.doc", bytes);
  const ProgramRun run = RunInProcess("<F7><F7><dump>xAB", dir.path());
  ASSERT_EQ(run.dumps.size(), 1u);
  const auto& viewer = run.dumps[0];
  EXPECT_EQ(Row(viewer, 23).size(), 80u) << "the viewer is not in the 80-column mode";
  EXPECT_EQ(Row(viewer, 23).substr(25, 31), "Press any key to continue . . .");
  EXPECT_FALSE(run.ended_by_program);
  EXPECT_NE(Row(run.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
  EXPECT_EQ(run.cells.cipher[0], "A");
  EXPECT_EQ(run.cells.cipher[1], "B");
  EXPECT_EQ(dir.Read("wordloom.doc"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentTest, ::testing::ValuesIn(Documents()), LabelOf<Document>);

// ==== Every key code, wherever keys are read ====

std::string Code(int code) { return "<#" + std::to_string(code) + ">"; }

class EveryCodeTest : public ::testing::TestWithParam<int> {};

// Any key ends the title screen, and the instructions screen without a documentation
// file; the key is used for nothing else, and the main loop starts with an empty board.
TEST_P(EveryCodeTest, OnTheTitleAndTheInstructionsStartsTheMainLoop) {
  ScratchDirectory dir;
  for (const std::string& before : {std::string(), std::string("<F7>")}) {
    SCOPED_TRACE(before);
    const ProgramRun run = RunInProcess(before + Code(GetParam()), dir.path());
    EXPECT_FALSE(run.ended_by_program);
    EXPECT_EQ(run.cells.cipher, Blanks(120));
    EXPECT_EQ(run.cells.answer, Blanks(120));
    EXPECT_EQ(run.cells.pool, FullPool());
    // The run ends where edit mode waits: its first screen, the cursor at cell 1.
    EXPECT_EQ(Row(run.rows, 2), "         EDIT/ENTER  CRYPTOGRAM         ");
    for (int row : {6, 9, 12, 15, 18, 21})
      EXPECT_EQ(Row(run.rows, row).substr(10, 20), std::string(20, ' ')) << row;
    EXPECT_EQ(run.cells.cursor_index, 1);
  }
}

// Edit mode: the key table, tested from the top.
TEST_P(EveryCodeTest, InEditModeActsByTheKeyTable) {
  const int code = GetParam();
  ScratchDirectory dir;
  const ProgramRun base = RunInProcess("x", dir.path());
  const ProgramRun run = RunInProcess("x" + Code(code), dir.path());
  Cells expected{Blanks(120), Blanks(120), FullPool(), 1};
  if (code == 27) {
    EXPECT_TRUE(run.ended_by_program);
    return;
  }
  EXPECT_FALSE(run.ended_by_program);
  if (code == 13) {
    EXPECT_NE(Row(run.rows, 2).find("SOLVE CRYPTOGRAM"), std::string::npos);
  } else if (code == 8) {
    expected.cursor_index = 120;
  } else if (code == 0 || code == 9) {
    EXPECT_EQ(run.bells, base.bells + 1);  // NUL comes as an extended key; Tab
  } else {
    expected.cipher[0] = std::string(1, static_cast<char>(code));
    expected.cursor_index = 2;
  }
  ExpectCells(run.cells, expected);
}

// The one-character name typed as `code`, as it lies on disk: in UTF-8, a to z and the
// eight accented lower-case letters of code page 437 that have a capital there folded.
std::string NameOnDisk(int code) {
  static const std::map<int, int> kCapitals = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                               {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
  int folded = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
  if (const auto capital = kCapitals.find(code); capital != kCapitals.end()) folded = capital->second;
  std::string out;
  platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<std::uint8_t>(folded)));
  return out;
}

// Solve mode over the coded letter Q: a guess unless the table names the key.
TEST_P(EveryCodeTest, InSolveModeActsByTheKeyTableOrGuesses) {
  const int code = GetParam();
  ScratchDirectory dir;
  const ProgramRun base = RunInProcess("xQ<Enter>", dir.path());
  const ProgramRun run = RunInProcess("xQ<Enter>" + Code(code), dir.path());
  Cells expected{Blanks(120), Blanks(120), FullPool(), 1};
  expected.cipher[0] = "Q";
  if (code == 27) {
    EXPECT_TRUE(run.ended_by_program);
    return;
  }
  EXPECT_FALSE(run.ended_by_program);
  if (code == 13) {
    // Back in the main loop, whose poll ends this run; a key more shows edit mode.
    const ProgramRun next = RunInProcess("xQ<Enter>" + Code(code) + "<Down>", dir.path());
    EXPECT_NE(Row(next.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
    EXPECT_EQ(next.cells.cursor_index, 21);
  } else if (code == 8) {
    expected.cursor_index = 120;
  } else if (code == 0 || code == 9) {
    EXPECT_EQ(run.bells, base.bells + 1);
  } else {
    // A capital is typed as its lower-case letter.
    const int guess = code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
    expected.answer[0] = std::string(1, static_cast<char>(guess));
    if (guess >= 'a' && guess <= 'z') expected.pool = PoolWithout(std::string(1, static_cast<char>(guess)));
  }
  ExpectCells(run.cells, expected);
}

// At the menu screen every character key leaves the menu, Esc and Ctrl-C included.
TEST_P(EveryCodeTest, AtTheMenuLeavesItForEditMode) {
  ScratchDirectory dir;
  const ProgramRun run = RunInProcess("xA<F1>" + Code(GetParam()), dir.path());
  EXPECT_FALSE(run.ended_by_program);
  EXPECT_NE(Row(run.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
  EXPECT_EQ(run.cells.cipher[0], "A");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// At the save prompt, the code as the whole entry: a name of one character is saved
// unless DOS refuses it; blanks, an empty quote and keys that type nothing cancel; a
// comma asks again; Ctrl-C ends the program after one more key.
TEST_P(EveryCodeTest, AtThePromptIsANameAKeyWithoutMeaningOrTheBreak) {
  const int code = GetParam();
  const char c = static_cast<char>(code);
  ScratchDirectory dir;
  const ProgramRun run = RunInProcess("x<F1><F2>" + Code(code) + "<dump><Enter>", dir.path());
  ASSERT_EQ(run.dumps.size(), 1u);
  const auto& after_key = run.dumps[0];
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());

  const bool types_nothing = code < 32 || code == 127;
  if (code == 3) {
    EXPECT_TRUE(Shows(after_key, "Hit any key to return to system"));
    EXPECT_TRUE(run.ended_by_program);
  } else if (code == 13) {
    EXPECT_TRUE(Shows(after_key, "UTILITIES MENU"));  // cancelled at once
    EXPECT_FALSE(Shows(after_key, "Flnm?"));
    EXPECT_NE(Row(run.rows, 2).find("EDIT/ENTER  CRYPTOGRAM"), std::string::npos);
  } else if (types_nothing || c == ' ' || c == '"') {
    // (The cell after the line holds the input cursor, whose look is the line input's.)
    EXPECT_EQ(Row(after_key, 18).substr(10, 6), "Flnm? ");
    if (!types_nothing) {
      EXPECT_EQ(Row(after_key, 18)[16], c);
    }
    EXPECT_TRUE(Shows(run.rows, "UTILITIES MENU"));  // the empty name cancelled
    EXPECT_FALSE(Shows(run.rows, "Flnm?"));
  } else if (c == ',') {
    EXPECT_TRUE(Shows(run.rows, "Redo from start"));
    EXPECT_EQ(Row(run.rows, 21).substr(0, 6), "Flnm? ");
  } else if (std::string_view("*?+:;<=>[]|.\\/").find(c) != std::string_view::npos) {
    EXPECT_EQ(ReportedNumber(run.rows), 64) << Row(run.rows, 15);
  } else {
    EXPECT_EQ(Row(run.rows, 15).substr(10, 19), "Done! Press any key");
    const std::string file = NameOnDisk(code) + ".CRP";
    EXPECT_EQ(files, std::vector<std::string>{file});
    // The board the title leaves: 240 lines of one blank.
    EXPECT_EQ(dir.Read(file), Repeated("\" \"\r\n", 240));
    return;
  }
  if (code != 3) {
    EXPECT_FALSE(run.ended_by_program);
  }
  EXPECT_TRUE(files.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, EveryCodeTest, ::testing::Range(0, 256), ::wordloom::testing::PrintedName());

}  // namespace
}  // namespace wordloom
