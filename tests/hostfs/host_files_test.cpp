/*
 * Checks the host file layer on real folders: bounded reads, replacements, files written in place,
 * streams, locks and the mapping of system errors to the program's numbers. A table of cases
 * drives much of it: each case prepares a scratch folder, makes one call, and is then judged by
 * the error number, the names left in the folder and an optional further check. Full disks are
 * tried both with an injected write fault and on a small tmpfs, which is skipped where mounting is
 * not allowed. The injected fault belongs to the whole process, so a test that sets it must clear
 * it again.
 */
#include "hostfs/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace wordloom::hostfs {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// Lists all names in the folder, so a forgotten temporary or lock file shows up in a comparison.
// The iterator gives no fixed order, hence the sort; expected lists must be written in sorted
// order too.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat, so a symbolic link is reported as a link and not as the file it leads to. The result
// holds the file type as well as the permissions; callers mask it with 07777 to compare
// permissions alone.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// The limit is 10 bytes, and the second field is the error for more than that: a file of 11 bytes
// gives it. The last field, when true, turns away what is no regular file, such as a device or a
// pipe.
const ReadRules kFileRules{10, dos_error::kInputPastEnd, Links::kFollow, true};
const ReadRules kNoLinkRules{10, dos_error::kInputPastEnd, Links::kRefuse, true};
// With the last field false /dev/zero may be read, but it has no end, so the read stops at the
// limit with this rule's own error.
const ReadRules kStreamRules{10, dos_error::kOutOfMemory, Links::kFollow, false};

// ==== The fault table: each case sets a folder up, does one read or replace, and says
// what it must give and what must be on disk afterwards ====

struct FaultCase {
  const char* label;
  // May be null, which leaves the folder empty.
  std::function<void(const fs::path&)> set_up;  // in the scratch folder
  std::function<int(const fs::path&)> act;      // the call under test
  // 0 for success, otherwise one of the program's own error numbers, not an errno value.
  int expected;
  // Sorted, since it is compared with the result of Entries.
  std::vector<std::string> entries_after;                // the scratch folder's names afterwards
  std::function<void(const fs::path&)> check = nullptr;  // anything more
};

// Goes through the module's own ReplaceFile, so the setup depends on it working. A failure is
// fatal for this helper alone: the assertion returns from here, and the caller carries on.
void WriteFile(const fs::path& path, std::string_view bytes) { ASSERT_EQ(ReplaceFile(path, bytes), 0) << path; }

// Reads up to 1 MiB and follows links, so for a link it gives the content of the file it leads to.
// When the read fails, a failure is recorded and the text is empty.
std::string Content(const fs::path& path) {
  std::string bytes;
  EXPECT_EQ(ReadFile(path, {1 << 20, dos_error::kOutOfMemory, Links::kFollow, true}, bytes), 0) << path;
  return bytes;
}

// The output starts with a marker so that a failed read which cleared or partly filled it is
// noticed. After a successful read the content is not compared; the error number is the result.
int Read(const fs::path& path, const ReadRules& rules) {
  std::string bytes = "untouched";
  const int error = ReadFile(path, rules, bytes);
  if (error != 0) {
    EXPECT_EQ(bytes, "untouched") << "a failed read changed its output";
  }
  return error;
}

// Opens `name` in the folder `dir` to write in place, as a kept file is: the error number,
// and "in place" written into it when it opened.
int InPlace(const fs::path& dir, const std::string& name, bool only_new) {
  Descriptor folder;
  EXPECT_EQ(OpenFolder(dir, Links::kFollow, folder), 0);
  Descriptor file;
  const int error = OpenInPlaceAt(folder.get(), name, only_new, 0600, file);
  // The descriptor must agree with the error number: open on success, unset on failure.
  EXPECT_EQ(file.valid(), error == 0);
  if (error == 0) {
    // Writing in place does not shorten the file. These 8 bytes cover the 3 of "old" completely,
    // so the content afterwards is exactly "in place".
    EXPECT_EQ(WriteAllAt(file.get(), "in place", 0), 0);
  }
  return error;
}

// The fifth field asks for a file with a single name: one that has a second hard link is refused.
const ReadRules kOneNameRules{10, dos_error::kInputPastEnd, Links::kRefuse, true, true};

// A fault for a single replacement: `after` bytes still go through, then writing fails with
// `error_number`. Fault(3, ENOSPC) lets "new" of "new content" be written first, and Fault(0,
// ENOSPC) fails at once.
ReplaceOptions Fault(std::size_t after, int error_number) {
  ReplaceOptions options;
  options.fault = WriteFault{after, error_number};
  return options;
}

// Builds the rows for HostFileFault. The two helpers at the top serve the common pattern in which
// a refused or failed call must leave the content "old" as it was.
std::vector<FaultCase> FaultCases() {
  const auto old_file = [](const fs::path& dir) { WriteFile(dir / "p.crp", "old"); };
  const auto old_kept = [](const fs::path& dir) { EXPECT_EQ(Content(dir / "p.crp"), "old"); };
  return {
      // ---- reads ----
      {"ReadFile", old_file, [](const fs::path& d) { return Read(d / "p.crp", kFileRules); }, 0, {"p.crp"}},
      {"ReadFifoRefusedAtOnce",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "p.crp").c_str(), 0600), 0); },
       [](const fs::path& d) { return Read(d / "p.crp", kFileRules); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"ReadDeviceRefused",
       nullptr,
       [](const fs::path&) { return Read("/dev/zero", kFileRules); },
       dos_error::kPathFileAccessError,
       {}},
      {"ReadEndlessStreamBounded",
       nullptr,
       [](const fs::path&) { return Read("/dev/zero", kStreamRules); },
       dos_error::kOutOfMemory,
       {}},
      {"ReadFolderRefused",
       nullptr,
       [](const fs::path& d) { return Read(d, kFileRules); },
       dos_error::kPathFileAccessError,
       {}},
      {"ReadFolderRefusedAsAStream",
       nullptr,
       [](const fs::path& d) { return Read(d, kStreamRules); },
       dos_error::kPathFileAccessError,
       {}},
      {"ReadOversizeRefusedBeforeReading",
       [](const fs::path& d) { WriteFile(d / "p.crp", std::string(11, 'x')); },
       [](const fs::path& d) { return Read(d / "p.crp", kFileRules); },
       dos_error::kInputPastEnd,
       {"p.crp"}},
      {"ReadMissingFile",
       nullptr,
       [](const fs::path& d) { return Read(d / "none.crp", kFileRules); },
       dos_error::kFileNotFound,
       {}},
      {"ReadMissingFolder",
       nullptr,
       [](const fs::path& d) { return Read(d / "no" / "p.crp", kFileRules); },
       dos_error::kPathNotFound,
       {}},
      {"ReadThroughAFile",
       old_file,
       [](const fs::path& d) { return Read(d / "p.crp" / "x", kFileRules); },
       dos_error::kPathNotFound,
       {"p.crp"}},
      {"ReadLinkFollowed",
       [](const fs::path& d) {
         // The link's target is relative and so resolves inside the scratch folder, wherever that
         // lies.
         WriteFile(d / "p.crp", "old");
         fs::create_symlink("p.crp", d / "link.crp");
       },
       [](const fs::path& d) { return Read(d / "link.crp", kFileRules); },
       0,
       {"link.crp", "p.crp"}},
      {"ReadLinkRefused",
       [](const fs::path& d) {
         WriteFile(d / "p.crp", "old");
         fs::create_symlink("p.crp", d / "link.crp");
       },
       [](const fs::path& d) { return Read(d / "link.crp", kNoLinkRules); },
       dos_error::kPathFileAccessError,
       {"link.crp", "p.crp"}},
      {"ReadWithoutReadBitsRefusedWhoeverRuns",
       [](const fs::path& d) {
         // Mode 0 alone would not stop root from opening the file, so this case passes for root
         // just when the module looks at the permission bits itself.
         WriteFile(d / "p.crp", "old");
         ASSERT_EQ(::chmod((d / "p.crp").c_str(), 0), 0);
       },
       [](const fs::path& d) { return Read(d / "p.crp", kFileRules); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},

      {"ReadSecondNameRefusedWhereOneIsAsked",
       [](const fs::path& d) {
         // Both names now lead to the same file, whose link count is 2. Neither is a symbolic
         // link, so refusing links would not catch this; the count has to be looked at.
         WriteFile(d / "p.crp", "old");
         fs::create_hard_link(d / "p.crp", d / "planted.crp");
       },
       [](const fs::path& d) { return Read(d / "planted.crp", kOneNameRules); },
       dos_error::kPathFileAccessError,
       {"p.crp", "planted.crp"}},
      {"ReadOneNameAccepted",
       old_file,
       [](const fs::path& d) { return Read(d / "p.crp", kOneNameRules); },
       0,
       {"p.crp"}},

      // ---- files written in place ----
      {"InPlaceCreatesANewFile",
       nullptr,
       [](const fs::path& d) { return InPlace(d, "p.crp", true); },
       0,
       {"p.crp"},
       [](const fs::path& d) {
         EXPECT_EQ(Content(d / "p.crp"), "in place");
         EXPECT_EQ(ModeOf(d / "p.crp") & 07777, 0600u);
       }},
      {"InPlaceOpensTheFileThere",
       old_file,
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       0,
       {"p.crp"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "p.crp"), "in place"); }},
      {"InPlaceNewRefusesAnyFileThere",
       old_file,
       [](const fs::path& d) { return InPlace(d, "p.crp", true); },
       dos_error::kFileAlreadyExists,
       {"p.crp"},
       old_kept},
      {"InPlaceNewNeverFollowsALink",
       [](const fs::path& d) {
         // A link counts as something already there, so a call for a new file reports that the
         // file exists. The untouched victim shows that the link was not followed.
         WriteFile(d / "victim", "old");
         fs::create_symlink("victim", d / "p.crp");
       },
       [](const fs::path& d) { return InPlace(d, "p.crp", true); },
       dos_error::kFileAlreadyExists,
       {"p.crp", "victim"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "victim"), "old"); }},
      {"InPlaceNeverWritesThroughALink",
       [](const fs::path& d) {
         // The same setup without the demand for a new file gives the access error instead, and
         // again the victim keeps its content.
         WriteFile(d / "victim", "old");
         fs::create_symlink("victim", d / "p.crp");
       },
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       dos_error::kPathFileAccessError,
       {"p.crp", "victim"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "victim"), "old"); }},
      {"InPlaceRefusesAHardLink",
       [](const fs::path& d) {
         // Both names share one file, so writing in place through p.crp would change victim as
         // well.
         WriteFile(d / "victim", "old");
         fs::create_hard_link(d / "victim", d / "p.crp");
       },
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       dos_error::kPathFileAccessError,
       {"p.crp", "victim"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "victim"), "old"); }},
      {"InPlaceRefusesAReadOnlyFileWhoeverRuns",
       [](const fs::path& d) {
         // Root may open a file of mode 0444 for writing, so the refusal has to come from a look
         // at the bits and not from the open call.
         WriteFile(d / "p.crp", "old");
         ASSERT_EQ(::chmod((d / "p.crp").c_str(), 0444), 0);
       },
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       dos_error::kPathFileAccessError,
       {"p.crp"},
       old_kept},
      {"InPlaceRefusesAFifoAtOnce",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "p.crp").c_str(), 0600), 0); },
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"InPlaceRefusesAFolder",
       [](const fs::path& d) { fs::create_directory(d / "p.crp"); },
       [](const fs::path& d) { return InPlace(d, "p.crp", false); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"InPlaceRefusesAPath",
       nullptr,
       [](const fs::path& d) { return InPlace(d, "sub/p.crp", false); },
       dos_error::kBadFileName,
       {}},

      // ---- folders ----
      {"MakeFolderMakesItPrivate",
       nullptr,
       [](const fs::path& d) { return MakeFolder(d / "f", 0700); },
       0,
       {"f"},
       [](const fs::path& d) {
         EXPECT_TRUE(S_ISDIR(ModeOf(d / "f")));
         EXPECT_EQ(ModeOf(d / "f") & 07777, 0700u);
       }},
      {"MakeFolderLeavesOneThereAlone",
       [](const fs::path& d) {
         // chmod sets 0750 exactly, whatever the umask is. It differs from the 0700 asked for
         // below, so a call that adjusted the existing folder would be seen.
         fs::create_directory(d / "f");
         ASSERT_EQ(::chmod((d / "f").c_str(), 0750), 0);
       },
       [](const fs::path& d) { return MakeFolder(d / "f", 0700); },
       0,
       {"f"},
       [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "f") & 07777, 0750u); }},
      {"MakeFolderInAMissingOne",
       nullptr,
       [](const fs::path& d) { return MakeFolder(d / "no" / "f", 0700); },
       dos_error::kPathNotFound,
       {}},

      // ---- replaces ----
      {"ReplaceCreates",
       nullptr,
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       0,
       {"p.crp"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "p.crp"), "new"); }},
      {"ReplaceMissingFolder",
       nullptr,
       [](const fs::path& d) { return ReplaceFile(d / "no" / "p.crp", "new"); },
       dos_error::kPathNotFound,
       {}},
      {"ReplaceFifoRefused",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "p.crp").c_str(), 0600), 0); },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       dos_error::kPathFileAccessError,
       {"p.crp"},
       [](const fs::path& d) { EXPECT_TRUE(S_ISFIFO(ModeOf(d / "p.crp"))); }},
      {"ReplaceFolderRefused",
       [](const fs::path& d) { fs::create_directory(d / "p.crp"); },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"ReplaceDeviceThroughALinkRefused",
       [](const fs::path& d) { fs::create_symlink("/dev/null", d / "p.crp"); },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"ReplaceThroughALinkWritesTheFileItLeadsTo",
       [](const fs::path& d) {
         // Links are followed unless the options say otherwise: the new content goes to p.crp and
         // link.crp stays a link.
         WriteFile(d / "p.crp", "old");
         fs::create_symlink("p.crp", d / "link.crp");
       },
       [](const fs::path& d) { return ReplaceFile(d / "link.crp", "new"); },
       0,
       {"link.crp", "p.crp"},
       [](const fs::path& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d / "link.crp")));
         EXPECT_EQ(Content(d / "p.crp"), "new");
       }},
      {"ReplaceRefusingLinksNeverWritesWhereTheyLead",
       [](const fs::path& d) {
         WriteFile(d / "p.crp", "old");
         fs::create_symlink("p.crp", d / "link.crp");
       },
       [](const fs::path& d) {
         // With links refused the call still succeeds, but it replaces the link itself: link.crp
         // becomes a regular file of mode 0600, and p.crp, where it used to lead, keeps "old".
         ReplaceOptions options;
         options.links = Links::kRefuse;
         options.mode = 0600;
         return ReplaceFile(d / "link.crp", "secret", options);
       },
       0,
       {"link.crp", "p.crp"},
       [](const fs::path& d) {
         EXPECT_EQ(Content(d / "p.crp"), "old");
         EXPECT_TRUE(S_ISREG(ModeOf(d / "link.crp")));
         EXPECT_EQ(ModeOf(d / "link.crp") & 07777, 0600u);
         EXPECT_EQ(Content(d / "link.crp"), "secret");
       }},
      {"ReplaceAHardLinkLeavesTheOtherNameAlone",
       [](const fs::path& d) {
         // A replacement puts a new file under the name and does not rewrite the shared one. So
         // p.crp reads "new" while other.crp still leads to the old file, unlike a write in place,
         // which would reach both.
         WriteFile(d / "p.crp", "old");
         fs::create_hard_link(d / "p.crp", d / "other.crp");
       },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       0,
       {"other.crp", "p.crp"},
       [](const fs::path& d) {
         EXPECT_EQ(Content(d / "p.crp"), "new");
         EXPECT_EQ(Content(d / "other.crp"), "old");
       }},
      {"ReplaceReadOnlyRefusedWhoeverRuns",
       [](const fs::path& d) {
         // Putting a new file over a name takes write permission on the folder, not on the old
         // file, so the system would allow it here even to an ordinary user. The file's own bits
         // must be checked to refuse it.
         WriteFile(d / "p.crp", "old");
         ASSERT_EQ(::chmod((d / "p.crp").c_str(), 0444), 0);
       },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       dos_error::kPathFileAccessError,
       {"p.crp"},
       old_kept},
      {"ReplaceReadOnlyCheckedBeforehand",
       [](const fs::path& d) {
         // CheckReplaceable gives the same answer as the replacement above without being handed
         // any content, so a caller can ask first.
         WriteFile(d / "p.crp", "old");
         ASSERT_EQ(::chmod((d / "p.crp").c_str(), 0444), 0);
       },
       [](const fs::path& d) { return CheckReplaceable(d / "p.crp"); },
       dos_error::kPathFileAccessError,
       {"p.crp"}},
      {"ReplaceOnAFullDiskKeepsTheOldFile",
       old_file,
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new content", Fault(3, ENOSPC)); },
       dos_error::kDiskFull,
       {"p.crp"},
       old_kept},
      {"ReplaceOnAFullDiskAtOnce",
       old_file,
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new content", Fault(0, ENOSPC)); },
       dos_error::kDiskFull,
       {"p.crp"},
       old_kept},
      {"ReplaceOverQuota",
       old_file,
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new content", Fault(0, EDQUOT)); },
       dos_error::kDiskFull,
       {"p.crp"},
       old_kept},
      {"ReplaceInputOutputError",
       old_file,
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new content", Fault(5, EIO)); },
       dos_error::kPathFileAccessError,
       {"p.crp"},
       old_kept},
      {"CreateOnlyRefusesAnExistingFile",
       old_file,
       [](const fs::path& d) {
         // keep_existing turns the replacement into a creation: a file already under the name is
         // an error and is left alone.
         ReplaceOptions options;
         options.keep_existing = true;
         return ReplaceFile(d / "p.crp", "new", options);
       },
       dos_error::kFileAlreadyExists,
       {"p.crp"},
       old_kept},
      {"CreateOnlyLosesToAFileMadeMeanwhile",
       nullptr,
       [](const fs::path& d) {
         ReplaceOptions options;
         options.keep_existing = true;
         // Runs just before the new file takes its name, and so plays another program that creates
         // p.crp in that gap. An early look for an existing file would miss it; the placing step
         // itself must refuse, and "theirs" must survive.
         options.before_placing = [d] { WriteFile(d / "p.crp", "theirs"); };
         return ReplaceFile(d / "p.crp", "new", options);
       },
       dos_error::kFileAlreadyExists,
       {"p.crp"},
       [](const fs::path& d) { EXPECT_EQ(Content(d / "p.crp"), "theirs"); }},
      {"ReplaceKeepsPermissionBitsButNotSetuid",
       [](const fs::path& d) {
         // 06754 is setuid (04000) and setgid (02000) on top of 0754. The new file must take over
         // the 0754 and drop the other two, which gives 0754 under the mask 07777.
         WriteFile(d / "p.crp", "old");
         ASSERT_EQ(::chmod((d / "p.crp").c_str(), 06754), 0);
       },
       [](const fs::path& d) { return ReplaceFile(d / "p.crp", "new"); },
       0,
       {"p.crp"},
       [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "p.crp") & 07777, 0754u); }},
  };
}

class HostFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HostFileFault, GivesItsErrorAndLeavesTheDiskAsSaid) {
  const FaultCase& c = GetParam();
  ScratchDirectory scratch;
  if (c.set_up) c.set_up(scratch.path());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(c.act(scratch.path()), c.expected);
  // Nothing waits on a pipe or a device (a blocking open or read would not return).
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // Runs before the case's own check, so it sees the folder just as the call left it.
  EXPECT_EQ(Entries(scratch.path()), c.entries_after) << "a temporary file left behind, or one lost";
  if (c.check) c.check(scratch.path());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostFileFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

// ==== The process's disk, filling up ====

// The fault seam stands for one disk: the files written through the module share its
// room, from a replacement to a file written in place; streams are no files.
TEST(ProcessDisk, FilesShareTheRoomOfADiskThatFillsUp) {
  ScratchDirectory scratch;
  const fs::path a = scratch.path() / "a.crp";
  Descriptor folder;
  ASSERT_EQ(OpenFolder(scratch.path(), Links::kFollow, folder), 0);
  Descriptor kept;
  // Opened before the fault is set, so the later writes meet a file that already exists.
  ASSERT_EQ(OpenInPlaceAt(folder.get(), "b.crp", true, 0600, kept), 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  Descriptor pipe_in(pipe_ends[0]), pipe_out(pipe_ends[1]);

  // The 10 bytes of room are used up across the calls: 6 by the first replacement and 4 of the 6
  // asked for by the write in place. Results are kept in variables and checked after the fault is
  // cleared.
  SetWriteFaultForTesting(WriteFault{10, ENOSPC});
  const int first = ReplaceFile(a, "123456");
  const int second = WriteAllAt(kept.get(), "abcdef", 0);  // 4 bytes of room left
  const int third = ReplaceFile(a, "x");                   // none left
  // A different offset makes no difference: what counts is the number of bytes written, and there
  // is no room for one more.
  const int fourth = WriteAllAt(kept.get(), "y", 100);
  const int stream = WriteAll(pipe_out.get(), "stream");
  SetWriteFaultForTesting(std::nullopt);

  EXPECT_EQ(first, 0);
  // WriteAllAt hands back the plain errno value, while ReplaceFile translates it to the program's
  // own number, as the next check shows.
  EXPECT_EQ(second, ENOSPC);
  EXPECT_EQ(third, dos_error::kDiskFull);
  EXPECT_EQ(fourth, ENOSPC);
  EXPECT_EQ(stream, 0);
  EXPECT_EQ(Content(a), "123456");
  // A write in place keeps what fitted, here the first 4 of 6 bytes. The failed replacement of
  // a.crp, in contrast, left its old content whole.
  EXPECT_EQ(Content(scratch.path() / "b.crp"), "abcd");
  EXPECT_EQ(Entries(scratch.path()), (std::vector<std::string>{"a.crp", "b.crp"}));
  // Room again once the fault is gone, and a fault set anew starts with its own room.
  EXPECT_EQ(ReplaceFile(a, "after"), 0);
  SetWriteFaultForTesting(WriteFault{3, EDQUOT});
  // Exactly fills the room of 3 bytes, which is no error yet; the next byte is. The file held
  // "abcd", so its fourth byte stays and the content becomes "xyzd".
  const int fresh = WriteAllAt(kept.get(), "xyz", 0);
  const int over = WriteAllAt(kept.get(), "!", 3);
  SetWriteFaultForTesting(std::nullopt);
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(over, EDQUOT);
  EXPECT_EQ(Content(scratch.path() / "b.crp"), "xyzd");
}

// ==== A real small disk, where this process may mount one ====

class SmallDisk : public ::testing::Test {
 protected:
  // Mounts a tmpfs with `options` on a scratch folder; false when mounting is not allowed.
  bool Mount(const std::string& options) {
    // A folder of its own inside the scratch folder, so the mount hides nothing else there.
    mount_point_ = scratch_.path() / "disk";
    fs::create_directory(mount_point_);
    if (::mount("wordloom-test", mount_point_.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounted_ = true;
    return true;
  }
  void TearDown() override {
    // Runs before the scratch folder member is destroyed. MNT_DETACH takes the disk out of the
    // tree even if something on it is still in use, and `mounted_` keeps a skipped test from
    // unmounting what it did not mount.
    if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
  ScratchDirectory scratch_;
  fs::path mount_point_;
  bool mounted_ = false;
};

TEST_F(SmallDisk, AFullDiskIs61AndKeepsTheOldFile) {
  if (!Mount("size=64k,mode=0755")) GTEST_SKIP() << "mounting is not allowed here";
  ASSERT_EQ(ReplaceFile(mount_point_ / "p.crp", "old"), 0);
  // 1 MiB cannot fit on a disk of 64 KiB, so the write fails part of the way. The old file must
  // survive, and the unfinished one must be gone.
  EXPECT_EQ(ReplaceFile(mount_point_ / "p.crp", std::string(1 << 20, 'x')), dos_error::kDiskFull);
  EXPECT_EQ(Content(mount_point_ / "p.crp"), "old");
  EXPECT_EQ(Entries(mount_point_), std::vector<std::string>{"p.crp"});
}

TEST_F(SmallDisk, NoFreeInodeIs67) {
  if (!Mount("size=1m,nr_inodes=4,mode=0755")) GTEST_SKIP() << "mounting is not allowed here";
  // The root folder takes one inode; fill the rest.
  int made = 0;
  // Ten files are more than four inodes can hold, so the loop should break early; reaching 10
  // means that the limit is not enforced and the checks below would prove nothing.
  for (; made < 10; ++made) {
    if (ReplaceFile(mount_point_ / ("f" + std::to_string(made)), "x") != 0) break;
  }
  ASSERT_LT(made, 10) << "the inode limit did not hold";
  EXPECT_EQ(ReplaceFile(mount_point_ / "p.crp", "new"), dos_error::kTooManyFiles);
  // A lock needs a file of its own, and so does a folder or a file opened in place, so each of
  // these creations must report the missing inode in the same way.
  FileLock lock;
  EXPECT_EQ(lock.Acquire(mount_point_ / "p.crp.lock"), dos_error::kTooManyFiles);
  EXPECT_EQ(MakeFolder(mount_point_ / "folder", 0700), dos_error::kTooManyFiles);
  Descriptor folder, file;
  ASSERT_EQ(OpenFolder(mount_point_, Links::kFollow, folder), 0);
  EXPECT_EQ(OpenInPlaceAt(folder.get(), "kept", true, 0600, file), dos_error::kTooManyFiles);
  // The file does not exist, so this call has to create it even though it does not insist on a new
  // one.
  EXPECT_EQ(OpenInPlaceAt(folder.get(), "kept", false, 0600, file), dos_error::kTooManyFiles);
}

// ENOSPC has two meanings, told apart by the second argument, the number of free inodes: with 100
// left the disk is full, with 0 there is no room for another file. For another error, such as
// EACCES, a count of 0 changes nothing.
TEST(CreationError, FullDiskIs61ButNoFreeInodeIs67) {
  EXPECT_EQ(CreationError(ENOSPC, 100), dos_error::kDiskFull);
  EXPECT_EQ(CreationError(ENOSPC, 0), dos_error::kTooManyFiles);
  EXPECT_EQ(CreationError(EACCES, 0), dos_error::kPathFileAccessError);
}

// ==== Streams, writes, standard output ====

TEST(HostStreams, APipeIsReadToItsEndWithinTheBound) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // Ten bytes fit in the pipe's own buffer, so this does not wait for a reader. The writing end
  // must be closed before the read, or the reader would wait for more instead of seeing the end.
  ASSERT_EQ(WriteAll(pipe_ends[1], "0123456789"), 0);
  ::close(pipe_ends[1]);
  std::string bytes;
  // Exactly 10 bytes are within the limit of 10; the 11 bytes of the second half are one too many
  // and must leave the output unchanged.
  EXPECT_EQ(ReadStream(pipe_ends[0], 10, dos_error::kOutOfMemory, bytes), 0);
  EXPECT_EQ(bytes, "0123456789");
  ::close(pipe_ends[0]);

  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(WriteAll(pipe_ends[1], "0123456789A"), 0);
  ::close(pipe_ends[1]);
  bytes = "untouched";
  EXPECT_EQ(ReadStream(pipe_ends[0], 10, dos_error::kOutOfMemory, bytes), dos_error::kOutOfMemory);
  EXPECT_EQ(bytes, "untouched");
  ::close(pipe_ends[0]);
}

// Writing to /dev/full fails with ENOSPC on systems that have it, which gives a real failed write
// without filling a disk.
TEST(HostStreams, WritesToAFullDeviceFail) {
  Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (!full.valid()) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(WriteAll(full.get(), "x"), ENOSPC);
  OutputBuffer buffer(full.get());
  std::ostream out(&buffer);
  out << "a line\n";
  // Text sent to the stream may still sit in the buffer, so the error has to be asked for at the
  // end, through Finish.
  EXPECT_EQ(buffer.Finish(), ENOSPC);
}

TEST(HostStreams, OutputBufferWritesEverythingInOrder) {
  ScratchDirectory scratch;
  {
    Descriptor fd(::open((scratch.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    OutputBuffer buffer(fd.get());
    std::ostream out(&buffer);
    // 102400 bytes between short pieces: the order would break if a long text went straight out
    // while "first" still waited in the buffer.
    const std::string large(100 * 1024, 'L');
    out << "first\n" << large << 'c' << "end";
    EXPECT_EQ(buffer.Finish(), 0);
  }
  EXPECT_EQ(scratch.Read("out"), "first\n" + std::string(100 * 1024, 'L') + "cend");
}

// ==== Locks ====

TEST(HostLock, IsExclusiveAcrossProcessesAndGoneWhenLetGo) {
  ScratchDirectory scratch;
  const fs::path lock_path = scratch.path() / "p.crp.lock";
  const fs::path counter = scratch.path() / "count";
  WriteFile(counter, "0");
  // Each child adds one to the count under the lock, reading and writing with a pause
  // between, so that any two in the lock at once would lose one.
  constexpr int kChildren = 6;
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FileLock lock;
      // A child leaves through _exit on each path, so it does not run the parent's destructors,
      // which would act on the scratch folder the others still use, or go on with the test.
      if (lock.Acquire(lock_path) != 0) ::_exit(1);
      std::string bytes;
      if (ReadFile(counter, {16, dos_error::kOutOfMemory, Links::kFollow, true}, bytes) != 0) ::_exit(1);
      ::usleep(20000);
      if (ReplaceFile(counter, std::to_string(std::stoi(bytes) + 1)) != 0) ::_exit(1);
      // Let go by hand, because _exit does not run the lock's destructor.
      lock.Release();
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Six children each add one to 0, so a lost update would leave less than 6.
  EXPECT_EQ(Content(counter), std::to_string(kChildren));
  EXPECT_EQ(Entries(scratch.path()), std::vector<std::string>{"count"}) << "the lock file stayed";
}

// The link leads to a name that does not exist. Opening it with permission to create would make
// that file, so the last check shows that the link was not followed.
TEST(HostLock, APlantedLinkIsNoLock) {
  ScratchDirectory scratch;
  fs::create_symlink(scratch.path() / "elsewhere", scratch.path() / "p.crp.lock");
  FileLock lock;
  EXPECT_EQ(lock.Acquire(scratch.path() / "p.crp.lock"), dos_error::kPathFileAccessError);
  EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere"));
}

// ==== The one vocabulary ====

TEST(HostErrors, NamesAndLinesSayTheSameForTheSameFault) {
  EXPECT_EQ(ErrorName(62), "BAD FILE DATA 62");
  EXPECT_EQ(ErrorName(53), "FILE NOT FOUND 53");
  EXPECT_EQ(ErrorName(61), "DISK FULL 61");
  // A number without a name of its own falls back to a general text that still carries the number.
  EXPECT_EQ(ErrorName(99), "FILE ERROR 99");
  EXPECT_EQ(FileErrorLine("NODIR\\X.CRP", 76), "NODIR\\X.CRP: no such folder (PATH NOT FOUND 76)");
  EXPECT_EQ(FileErrorLine("x", 67), "x: no room for another file (no free inode) (TOO MANY FILES 67)");
  ScratchDirectory scratch;
  fs::create_directory(scratch.path() / "sub");
  const fs::path sub = scratch.path() / "sub";
  // For a path on this machine the line can say more than the number does: 75 on a folder is
  // explained as being a folder, not a file.
  EXPECT_EQ(PathErrorLine(sub, 75), sub.string() + ": is a folder, not a file (FILE ACCESS ERROR 75)");
}

TEST(HostErrors, ErrnoMapsToTheProgramsNumbers) {
  // Several system errors share one number: ENOTDIR and ELOOP both give 76, ENOSPC and EDQUOT both
  // give 61. The number therefore cannot be turned back into the errno value.
  const std::pair<int, int> cases[] = {
      {ENOENT, 53},       {ENOTDIR, 76}, {ELOOP, 76}, {EEXIST, 58}, {ENOSPC, 61}, {EDQUOT, 61},
      {EMFILE, 67},       {EACCES, 75},  {EROFS, 75}, {EISDIR, 75}, {EBUSY, 70},  {EXDEV, 74},
      {ENAMETOOLONG, 64}, {ENXIO, 68},   {ENOMEM, 7}, {EIO, 75},
  };
  for (const auto& [error_number, number] : cases)
    EXPECT_EQ(dos_error::FromErrno(error_number), number) << error_number;
}

}  // namespace
}  // namespace wordloom::hostfs
