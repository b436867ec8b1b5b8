// The real program and its English table: found from the program's own place, installed
// (share/wordloom/ beside bin/) or built (build/language/ beside build/PRESET/), and,
// when it is not there, said in one line by whatever needs it, the rest working.
// Each test runs a copy of the built program in a scratch folder laid out as it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "companions/puzzle_bytes.h"
#include "support/headless_run.h"
#include "support/program_run.h"

namespace wordloom {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// A coded text that only the solver could read.
constexpr std::string_view kCoded = "ULCLY WBA VMM AVSS AVTVYYVD DOHA FVB JHU KV AVKHF.";

// The built program copied to FOLDER/bin/wordloom, run from FOLDER with both standard
// output and standard error collected.
class ProgramCopy {
 public:
  ProgramCopy() {
    fs::create_directories(program().parent_path());
    fs::copy_file(testing::BuiltProgram(), program());
  }
  fs::path folder() const { return scratch_.path(); }
  fs::path program() const { return scratch_.path() / "bin" / "wordloom"; }
  // Places a copy of the built table at `relative` (a copy: the scratch folder's clean-up
  // would change the built table's permissions through a link).
  void PlaceTable(const fs::path& relative) const {
    fs::create_directories((folder() / relative).parent_path());
    fs::copy_file(WORDLOOM_LANGUAGE_TABLE, folder() / relative);
  }
  // Runs the copy with a state folder of this copy's, so that its runs see each other's
  // kept keys.
  testing::ProgramRun Run(const std::string& arguments) const {
    return testing::RunProgram({.arguments = arguments,
                                .folder = folder(),
                                .state_home = state_.path(),
                                .errors_in_output = true,
                                .program = program()});
  }
  void Write(const std::string& name, std::string_view bytes) const { scratch_.Write(name, bytes); }
  std::string Read(const std::string& name) const { return scratch_.Read(name); }

 private:
  ScratchDirectory scratch_;
  ScratchDirectory state_;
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
    EXPECT_EQ(words.status, 0) << c.layout << ": " << words.out;
    EXPECT_NE(words.out.find("deed\n"), std::string::npos) << c.layout << ": " << words.out;
  }
}

TEST(ProgramLanguageTable, EachCommandThatNeedsItSaysInOneLineThatItIsMissing) {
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
    EXPECT_EQ(run.out, Missing(c.command, table)) << c.arguments;
  }
  EXPECT_EQ(copy.Read("Q.CRP"), testing::PuzzleBytes(kCoded));  // --apply wrote nothing
  // What needs no solver works: the board as text, a puzzle the program coded itself.
  const auto show = copy.Run("show Q.CRP");
  EXPECT_EQ(show.status, 0) << show.out;
  EXPECT_NE(show.out.find("ULCLY WBA VMM AVSS"), std::string::npos) << show.out;
  const auto made = copy.Run("new KEPT --seed 7");
  ASSERT_EQ(made.status, 0) << made.out;
  const auto check = copy.Run("check KEPT.CRP");
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find(" right, 0 wrong, "), std::string::npos) << check.out;
  const auto hint = copy.Run("hint KEPT.CRP");
  EXPECT_EQ(hint.status, 0) << hint.out;
}

TEST(ProgramLanguageTable, InstalledWithoutItTheInstalledPlaceIsNamed) {
  ProgramCopy copy;
  fs::create_directories(copy.folder() / "share" / "wordloom");
  const auto run = copy.Run("words XQQX");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, Missing("words", copy.folder() / "share" / "wordloom" / "english.wlng"));
}

TEST(ProgramLanguageTable, ATableOfAnotherVersionIsSaidToBeUnusable) {
  ProgramCopy copy;
  fs::create_directories(copy.folder() / "share" / "wordloom");
  copy.Write("share/wordloom/english.wlng", std::string("WLNG\4\0\0\0", 8) + std::string(64, '\0'));
  const auto run = copy.Run("words XQQX");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "wordloom words: the language table " +
                         (copy.folder() / "share" / "wordloom" / "english.wlng").string() +
                         " is unusable (not a language table of version 8); rebuild or reinstall\n");
}

TEST(ProgramLanguageTable, WithoutItTheProgramRunsAndThePanelSaysSo) {
  ProgramCopy copy;
  const auto run = copy.Run("--headless --keys 'xXQV<Enter><dump>' --dump shot");
  ASSERT_EQ(run.status, 0) << run.out;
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
