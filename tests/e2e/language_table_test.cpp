// The real program and its English table: found from the program's own place, installed
// (share/wordloom/ beside bin/) or built (build/language/ beside build/PRESET/), and,
// when it is not there, said in one line by whatever needs it, the rest working.
// Each test runs a copy of the built program in a scratch folder laid out as it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "companions/puzzle_bytes.h"
#include "history/state_home.h"
#include "support/headless_run.h"
#include "support/shell_run.h"

namespace wordloom {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::ShellQuote;

// A coded text that only the solver could read.
constexpr std::string_view kCoded = "ULCLY WBA VMM AVSS AVTVYYVD DOHA FVB JHU KV AVKHF.";

// The built program copied to FOLDER/bin/wordloom, run from FOLDER with both standard
// output and standard error collected.
class ProgramCopy {
 public:
  ProgramCopy() {
    fs::create_directories(program().parent_path());
    fs::copy_file(WORDLOOM_BINARY, program());
  }
  fs::path folder() const { return scratch_.path(); }
  fs::path program() const { return scratch_.path() / "bin" / "wordloom"; }
  // Places a copy of the built table at `relative` (a copy: the scratch folder's clean-up
  // would change the built table's permissions through a link).
  void PlaceTable(const fs::path& relative) const {
    fs::create_directories((folder() / relative).parent_path());
    fs::copy_file(WORDLOOM_LANGUAGE_TABLE, folder() / relative);
  }
  testing::ShellRun Run(const std::string& arguments) const {
    return testing::RunShell("cd " + ShellQuote(folder().string()) + " && " + ShellQuote(program().string()) + " " +
                             arguments + " 2>&1");
  }
  void Write(const std::string& name, std::string_view bytes) const { scratch_.Write(name, bytes); }
  std::string Read(const std::string& name) const { return scratch_.Read(name); }

 private:
  ScratchDirectory scratch_;
};

std::string Missing(const std::string& command, const fs::path& table) {
  return "wordloom " + command + ": the language table is missing (" + table.string() + "); rebuild or reinstall\n";
}

TEST(ProgramLanguageTable, FoundInstalledOrBuiltFromTheProgramsPlace) {
  const struct {
    const char* layout;
    const char* table;  // relative to the folder holding bin/
  } cases[] = {
      {"installed", "share/wordloom/english.wlng"},
      {"in a build tree", "language/english.wlng"},
  };
  for (const auto& c : cases) {
    ProgramCopy copy;
    copy.PlaceTable(c.table);
    const auto words = copy.Run("words XQQX --guesses q=e --limit 3");
    EXPECT_EQ(words.status, 0) << c.layout << ": " << words.output;
    EXPECT_NE(words.output.find("deed\n"), std::string::npos) << c.layout << ": " << words.output;
  }
}

TEST(ProgramLanguageTable, EachCommandThatNeedsItSaysInOneLineThatItIsMissing) {
  testing::ScratchStateHome state;
  ProgramCopy copy;
  copy.Write("Q.CRP", testing::PuzzleBytes(kCoded));
  // Not installed: the place named is the build tree's.
  const fs::path table = copy.folder() / "language" / "english.wlng";
  const struct {
    const char* command;
    const char* arguments;
  } cases[] = {
      {"words", "XQQX"}, {"solve", "Q.CRP"}, {"hint", "Q.CRP"}, {"check", "Q.CRP"}, {"solve", "Q.CRP --apply"},
  };
  for (const auto& c : cases) {
    const auto run = copy.Run(std::string(c.command) + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.command;
    EXPECT_EQ(run.output, Missing(c.command, table)) << c.arguments;
  }
  EXPECT_EQ(copy.Read("Q.CRP"), testing::PuzzleBytes(kCoded));  // --apply wrote nothing
  // What needs no solver works: the board as text, a puzzle the program coded itself.
  const auto show = copy.Run("show Q.CRP");
  EXPECT_EQ(show.status, 0) << show.output;
  EXPECT_NE(show.output.find("ULCLY WBA VMM AVSS"), std::string::npos) << show.output;
  const auto made = copy.Run("new KEPT --seed 7");
  ASSERT_EQ(made.status, 0) << made.output;
  const auto check = copy.Run("check KEPT.CRP");
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find(" right, 0 wrong, "), std::string::npos) << check.output;
  const auto hint = copy.Run("hint KEPT.CRP");
  EXPECT_EQ(hint.status, 0) << hint.output;
}

TEST(ProgramLanguageTable, InstalledWithoutItTheInstalledPlaceIsNamed) {
  ProgramCopy copy;
  fs::create_directories(copy.folder() / "share" / "wordloom");
  const auto run = copy.Run("words XQQX");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, Missing("words", copy.folder() / "share" / "wordloom" / "english.wlng"));
}

TEST(ProgramLanguageTable, ATableOfAnotherVersionIsSaidToBeUnusable) {
  ProgramCopy copy;
  fs::create_directories(copy.folder() / "share" / "wordloom");
  copy.Write("share/wordloom/english.wlng", std::string("WLNG\4\0\0\0", 8) + std::string(64, '\0'));
  const auto run = copy.Run("words XQQX");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "wordloom words: the language table " +
                            (copy.folder() / "share" / "wordloom" / "english.wlng").string() +
                            " is unusable (not a language table of version 7); rebuild or reinstall\n");
}

TEST(ProgramLanguageTable, WithoutItTheProgramRunsAndThePanelSaysSo) {
  testing::ScratchStateHome state;
  ProgramCopy copy;
  const auto run = copy.Run("--headless --keys 'xXQV<Enter><dump>' --dump shot");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(copy.Read("shot-1.panel.txt"),
            "Guessed 0 of 3 letters\n"
            "\n"
            "Q  1 .  V  1 .  X  1 .\n"
            "\n"
            "XQV (ABC)\n"
            "the dictionary is missing\n"
            "\n"
            "Hint: click here\n");
}

}  // namespace
}  // namespace wordloom
