/*
 * Checks reading and replacing host files against real files in a scratch folder. Reading takes a
 * size limit and fills a string; replacing swaps in whole new contents, through a link if the name
 * is one. Both report their outcome as a DOS error number, and a folder listing afterwards shows
 * that a replacement leaves no extra file behind.
 */
#include "files/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_errors.h"
#include "support/headless_run.h"

namespace wordloom::files {
namespace {

using testing::ScratchDirectory;
namespace dos_error = platform::dos_error;

// Directory order is unspecified, so the names are sorted to compare against a fixed list.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostFile, ReadsWholeFilesAndRefusesLargeOnesBeforeReading) {
  ScratchDirectory scratch;
  scratch.Write("a.crp", "abc");
  // One byte over the limit of 10 passed below.
  scratch.Write("big.crp", std::string(11, 'x'));
  // Opening a pipe for reading normally blocks until a writer appears, and this one never gets a
  // writer, so a wait would hang the test.
  ASSERT_EQ(::mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
  std::string bytes;
  EXPECT_EQ(ReadHostFile(scratch.path() / "a.crp", 10, bytes), dos_error::kNone);
  EXPECT_EQ(bytes, "abc");
  const struct {
    std::filesystem::path path;
    int error;
  } cases[] = {
      {scratch.path() / "big.crp", dos_error::kInputPastEnd},
      {scratch.path() / "none.crp", dos_error::kFileNotFound},
      {scratch.path() / "a.crp" / "x", dos_error::kPathNotFound},
      {scratch.path(), dos_error::kPathFileAccessError},  // a folder
      {scratch.path() / "pipe", dos_error::kPathFileAccessError},  // refused at once, not waited on
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHostFile(c.path, 10, bytes), c.error) << c.path;
}

TEST(HostFile, ReplacesAtomicallyKeepingPermissions) {
  ScratchDirectory scratch;
  scratch.Write("p.crp", "old");
  const auto file = scratch.path() / "p.crp";
  // New files do not usually get mode 0604, so seeing it afterwards means it was carried over from
  // the old file.
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  EXPECT_EQ(ReplaceHostFile(file, "new content"), dos_error::kNone);
  EXPECT_EQ(scratch.Read("p.crp"), "new content");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
  EXPECT_EQ(Entries(scratch.path()), (std::vector<std::string>{"p.crp"}));
}

TEST(HostFile, CreatesANewFileAndReplacesThroughALink) {
  ScratchDirectory scratch;
  EXPECT_EQ(ReplaceHostFile(scratch.path() / "new.crp", "made"), dos_error::kNone);
  EXPECT_EQ(scratch.Read("new.crp"), "made");
  // The link's target is relative and resolves inside the scratch folder; the new bytes must land
  // in new.crp while link.crp stays a link.
  std::filesystem::create_symlink("new.crp", scratch.path() / "link.crp");
  EXPECT_EQ(ReplaceHostFile(scratch.path() / "link.crp", "through"), dos_error::kNone);
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.path() / "link.crp"));
  EXPECT_EQ(scratch.Read("new.crp"), "through");
  EXPECT_EQ(Entries(scratch.path()), (std::vector<std::string>{"link.crp", "new.crp"}));
}

TEST(HostFile, AMissingFolderChangesNothing) {
  ScratchDirectory scratch;
  EXPECT_EQ(ReplaceHostFile(scratch.path() / "no" / "p.crp", "x"), dos_error::kFileNotFound);
  EXPECT_TRUE(Entries(scratch.path()).empty());
}

TEST(HostFile, ErrorTextsNameTheErrorAsTheMenuDoes) {
  EXPECT_EQ(FileErrorText(62), "BAD FILE DATA 62");
  EXPECT_EQ(FileErrorText(53), "FILE NOT FOUND 53");
  EXPECT_EQ(FileErrorText(61), "DISK FULL 61");
}

}  // namespace
}  // namespace wordloom::files
