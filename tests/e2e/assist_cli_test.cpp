// The assistant's panel in the headless run: PREFIX.panel.txt beside each dump with
// --dump, nothing of it anywhere else, and --no-assist exactly the run without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_run.h"
#include "support/program_run.h"

namespace wordloom {
namespace {

using testing::ScratchDirectory;

// The program's standard output alone.
testing::ProgramRun RunProgram(const std::string& arguments, const std::filesystem::path& directory) {
  return testing::RunProgram({.arguments = arguments, .folder = directory});
}

// Seven Qs, which no English word spells; a guess for them, then the same guess again.
constexpr const char* kKeys = "--keys 'xQQQQQQQ<Enter>e<dump><Right>e'";

TEST(AssistHeadless, EachDumpGetsThePanelAsText) {
  ScratchDirectory dir;
  ASSERT_EQ(RunProgram(std::string("--headless ") + kKeys + " --dump shot", dir.path()).status, 0);
  EXPECT_EQ(dir.Read("shot-1.panel.txt"),
            "Guessed 1 of 1 letters\n"
            "\n"
            "Q  7 e\n"
            "\n"
            "QQQQQQQ (AAAAAAA)\n"
            "no dictionary word fits\n"
            "\n"
            "Hint: click here\n");
  EXPECT_EQ(dir.Read("shot.panel.txt"),
            "Guessed 1 of 1 letters\n"
            "E is the guess for coded Q\n"
            "\n"
            "Q  7 e\n"
            "\n"
            "QQQQQQQ (AAAAAAA)\n"
            "no dictionary word fits\n"
            "\n"
            "Hint: click here\n");
}

// A dump is taken where a person has stopped typing: in edit mode the followed word's
// words start with the solver's reading of the text typed ("never put off till tomorrow
// what you can do today" shifted by 7, the cursor after "today"), where its commonest word
// would head them otherwise.
TEST(AssistHeadless, ADumpInEditModeListsTheSolversReadingFirst) {
  ScratchDirectory dir;
  ASSERT_EQ(RunProgram("--headless --keys 'xULCLY WBA VMM APSS AVTVYYVD DOHA FVB JHU KV AVKHF<dump>' --dump shot",
                       dir.path())
                .status,
            0);
  const std::string panel = dir.Read("shot-1.panel.txt");
  const std::size_t heading = panel.find("\nAVKHF (ABCDE)\n");
  ASSERT_NE(heading, std::string::npos) << panel;
  EXPECT_EQ(panel.substr(heading + 15, 6), "today ") << panel;
}

TEST(AssistHeadless, TheTitleSaysWhereThePanelWorks) {
  ScratchDirectory dir;
  ASSERT_EQ(RunProgram("--headless --keys '' --dump title", dir.path()).status, 0);
  EXPECT_EQ(dir.Read("title.panel.txt"), "Follows edit and solve mode.\n");
}

TEST(AssistHeadless, NoAssistGivesTheSameDumpsAndNoPanel) {
  ScratchDirectory with, without;
  ASSERT_EQ(RunProgram(std::string("--headless ") + kKeys + " --dump shot", with.path()).status, 0);
  ASSERT_EQ(RunProgram(std::string("--headless --no-assist ") + kKeys + " --dump shot", without.path()).status, 0);
  for (const char* name : {"shot-1.txt", "shot-1.png", "shot.txt", "shot.png"}) {
    EXPECT_FALSE(with.Read(name).empty()) << name;
    EXPECT_EQ(with.Read(name), without.Read(name)) << name;
  }
  for (const auto& entry : std::filesystem::directory_iterator(without.path())) {
    EXPECT_EQ(entry.path().string().find(".panel."), std::string::npos) << entry.path();
  }
}

TEST(AssistHeadless, NothingOfThePanelGoesToStandardOutput) {
  ScratchDirectory dir;
  const testing::ProgramRun with = RunProgram(std::string("--headless ") + kKeys, dir.path());
  const testing::ProgramRun without = RunProgram(std::string("--headless --no-assist ") + kKeys, dir.path());
  EXPECT_EQ(with.status, 0);
  EXPECT_FALSE(with.out.empty());
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.out.find("Guessed"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace wordloom
