// Puzzle files named on the command line: the name as given or matched without regard to
// case, every way of not being a readable puzzle file, and the cells read.
#include "files/host_puzzle_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/headless_run.h"

namespace wordloom::files {
namespace {

using testing::ScratchDirectory;

const std::string kTwoCells = "\"Q\"\r\n\"t\"\r\n\"\"\r\n\" \"\r\n";

TEST(HostPuzzleFileTest, ReadsTheCellsOfTheFileNamedExactly) {
  ScratchDirectory dir;
  dir.Write("Quote.crp", kTwoCells);
  PuzzlePairs pairs;
  std::string error;
  ASSERT_TRUE(ReadHostPuzzleFile(dir.path() / "Quote.crp", pairs, error)) << error;
  ASSERT_EQ(pairs.pairs.size(), 2u);
  EXPECT_EQ(pairs.pairs[0], std::make_pair(std::string("Q"), std::string("t")));
  EXPECT_EQ(pairs.pairs[1], std::make_pair(std::string(""), std::string(" ")));
}

TEST(HostPuzzleFileTest, AMissingExactNameIsLookedUpWithoutRegardToCaseInItsFolder) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "Old");
  dir.Write("Old/QUOTE.CRP", kTwoCells);
  EXPECT_EQ(FindHostFile(dir.path() / "Old" / "quote.crp"), dir.path() / "Old" / "QUOTE.CRP");
  // Only the name is matched so: the folders on the way are taken as given.
  EXPECT_EQ(FindHostFile(dir.path() / "old" / "QUOTE.CRP"), std::nullopt);
  // An exact name wins over a name that differs only in case.
  dir.Write("Old/quote.crp", kTwoCells);
  EXPECT_EQ(FindHostFile(dir.path() / "Old" / "quote.crp"), dir.path() / "Old" / "quote.crp");
  // Two names that match alike: which one was meant cannot be told.
  EXPECT_EQ(FindHostFile(dir.path() / "Old" / "Quote.Crp"), std::nullopt);
}

TEST(HostPuzzleFileTest, ARelativeNameIsLookedUpInTheCurrentFolder) {
  ScratchDirectory dir;
  dir.Write("QUOTE.CRP", kTwoCells);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const auto found = FindHostFile("quote.crp");
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, std::filesystem::path("QUOTE.CRP"));
}

struct RefusedCase {
  const char* name;
  std::string bytes;  // written to the file; a name ending in "/" is made a folder
  std::string error;  // after the path
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFileTest, IsReportedWithItsPathAndLeavesThePairsAlone) {
  ScratchDirectory dir;
  const std::string name = GetParam().name;
  if (name.ends_with("/")) {
    std::filesystem::create_directory(dir.path() / name);
  } else if (name == "pipe.crp") {
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0);  // refused at once, never waited on
  } else if (name != "missing.crp" && name != "nodir/x.crp") {
    dir.Write(name, GetParam().bytes);
  }
  const auto path = (dir.path() / name).string();
  PuzzlePairs pairs;
  pairs.pairs = {{"k", "k"}};
  std::string error;
  EXPECT_FALSE(ReadHostPuzzleFile(path, pairs, error));
  EXPECT_EQ(error, path + ": " + GetParam().error);
  EXPECT_EQ(pairs.pairs.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(RefusedCase{"missing.crp", "", "no such file (FILE NOT FOUND 53)"},
                      RefusedCase{"nodir/x.crp", "", "no such folder (PATH NOT FOUND 76)"},
                      RefusedCase{"folder.crp/", "", "is a folder, not a puzzle file (FILE ACCESS ERROR 75)"},
                      RefusedCase{"pipe.crp", "", "is a named pipe, not a puzzle file (FILE ACCESS ERROR 75)"},
                      RefusedCase{"half.crp", "\"Q\"\r\n",
                                  "not a puzzle file (its data ends inside a cell) (BAD FILE DATA 62)"},
                      RefusedCase{"large.crp", std::string(kMaxPuzzleFileBytes + 1, ' '),
                                  "too large for a puzzle file (over 65536 bytes) (BAD FILE DATA 62)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& file) {
      std::string label;
      for (char c : std::string(file.param.name)) label += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return label;
    });

TEST(HostPuzzleFileTest, AFileOfTheLargestSizeIsRead) {
  ScratchDirectory dir;
  dir.Write("full.crp", kTwoCells + std::string(kMaxPuzzleFileBytes - kTwoCells.size(), '\x1A'));
  PuzzlePairs pairs;
  std::string error;
  ASSERT_TRUE(ReadHostPuzzleFile(dir.path() / "full.crp", pairs, error)) << error;
  EXPECT_EQ(pairs.pairs.size(), 2u);
}

}  // namespace
}  // namespace wordloom::files
