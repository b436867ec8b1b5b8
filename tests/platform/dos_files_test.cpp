/*
 * Runs file services with DOS manners on a real POSIX file system and checks two things after a
 * call: the DOS error number it returned and what is left on disk. Name parsing, errno mapping,
 * wildcard matching and creation errors are pure functions, tested through tables or direct calls.
 * The rest goes through a DosFiles object rooted in a scratch directory that is set up anew for
 * each test: a test plants files with exact spellings, calls a service with a DOS name, then lists
 * or reads the directory behind the service's back. Success is 0, and several tests also check
 * that a failed call leaves its output argument and the directory as they were.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "support/case_name.h"
#include "support/headless_run.h"

namespace wordloom::platform {
namespace {

namespace fs = std::filesystem;

// ==== Name checks ====

struct NameCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* label;
  std::string name;
  int error;  // for a file name; the wildcard column below is for a pattern
  // Expected when wildcards are allowed, the second argument being true. "a*.crp" gives 64 as a
  // file name and 0 as a pattern.
  int pattern_error;
};

class NameCheckTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCheckTest, ParsesOrRefusesByNumber) {
  // Serves both calls and is not looked at, since only the returned numbers matter here.
  DosName parsed;
  EXPECT_EQ(ParseDosName(GetParam().name, false, parsed), GetParam().error);
  EXPECT_EQ(ParseDosName(GetParam().name, true, parsed), GetParam().pattern_error);
}

// The colon shows how a case is chosen: in "a:abc.crp" it follows a single first letter, so it
// names a drive other than C and gives 68, while in "ab:c.crp" it is just a forbidden character
// and gives 64. A wildcard in a directory part stays 64 even for a pattern; only the last part may
// hold one.
INSTANTIATE_TEST_SUITE_P(
    Names, NameCheckTest,
    ::testing::Values(NameCase{"Plain", "abc.crp", 0, 0}, NameCase{"DriveC", "c:abc.crp", 0, 0},
                      NameCase{"DirectoryWithBackslashes", "c:\\sub\\abc.crp", 0, 0},
                      NameCase{"DirectoryWithSlashes", "sub/abc.crp", 0, 0}, NameCase{"Empty", "", 64, 64},
                      NameCase{"ExtensionOnly", ".crp", 64, 64}, NameCase{"SecondDot", "a.b.crp", 64, 64},
                      NameCase{"Star", "a*.crp", 64, 0}, NameCase{"QuestionMark", "a?.crp", 64, 0},
                      NameCase{"WildcardInDirectory", "s*\\a.crp", 64, 64},
                      NameCase{"ControlCharacter", "a\x01.crp", 64, 64}, NameCase{"Delete", "a\x7F.crp", 64, 64},
                      NameCase{"DoubleQuote", "a\".crp", 64, 64}, NameCase{"Plus", "a+.crp", 64, 64},
                      NameCase{"Comma", "a,.crp", 64, 64}, NameCase{"Colon", "ab:c.crp", 64, 64},
                      NameCase{"Semicolon", "a;.crp", 64, 64}, NameCase{"Less", "a<.crp", 64, 64},
                      NameCase{"Equals", "a=.crp", 64, 64}, NameCase{"Greater", "a>.crp", 64, 64},
                      NameCase{"OpenBracket", "a[.crp", 64, 64}, NameCase{"CloseBracket", "a].crp", 64, 64},
                      NameCase{"Bar", "a|.crp", 64, 64}, NameCase{"DriveA", "a:abc.crp", 68, 68},
                      NameCase{"DriveD", "D:\\abc.crp", 68, 68}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

TEST(ParseDosNameTest, FoldsToCapitalsAndKeepsTheDirectoryParts) {
  DosName parsed;
  // Both separators may be mixed in one name. The separator right after "c:" is what makes the
  // path start at the root, and neither the drive nor the separators end up in the parts.
  ASSERT_EQ(ParseDosName("c:\\Work/puz\\abc.crp", false, parsed), 0);
  EXPECT_TRUE(parsed.from_root);
  EXPECT_EQ(parsed.directories, (std::vector<std::string>{"WORK", "PUZ"}));
  EXPECT_EQ(parsed.name, "ABC.CRP");
}

// ==== Error numbers for operating-system failures ====

struct ErrnoCase {
  int error_number;
  int dos_error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrnoCase. strerrorname_np is a glibc extension; it gives the symbol, so a case prints as
// "ENOENT is 53".
void PrintTo(const ErrnoCase& c, std::ostream* out) {
  *out << ::strerrorname_np(c.error_number) << " is " << c.dos_error;
}

class FromErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FromErrnoTest, MapsToTheDosNumber) {
  // The second argument comes back when the errno has no DOS number of its own. No mapped case in
  // the table expects 999, so a result of 999 can only be that fallback.
  EXPECT_EQ(dos_error::FromErrno(GetParam().error_number, 999), GetParam().dos_error);
}

// Several errnos share one number: a full disk, an exhausted quota and a file grown too big are
// all 61. ENOSPC is 61 here without regard to inodes; CreationError, tested further down, tells
// those two cases apart.
INSTANTIATE_TEST_SUITE_P(Errors, FromErrnoTest,
                         ::testing::Values(ErrnoCase{ENOENT, 53}, ErrnoCase{EEXIST, 58}, ErrnoCase{ENOSPC, 61},
                                           ErrnoCase{EDQUOT, 61}, ErrnoCase{EFBIG, 61}, ErrnoCase{ENAMETOOLONG, 64},
                                           ErrnoCase{EINVAL, 64}, ErrnoCase{EMFILE, 67}, ErrnoCase{ENFILE, 67},
                                           ErrnoCase{ENODEV, 68}, ErrnoCase{ENXIO, 68}, ErrnoCase{EBUSY, 70},
                                           ErrnoCase{ETXTBSY, 70}, ErrnoCase{EAGAIN, 70}, ErrnoCase{ENOLCK, 70},
                                           ErrnoCase{EDEADLK, 70}, ErrnoCase{EXDEV, 74}, ErrnoCase{EACCES, 75},
                                           ErrnoCase{EPERM, 75}, ErrnoCase{EROFS, 75}, ErrnoCase{EISDIR, 75},
                                           ErrnoCase{ENOTDIR, 76}, ErrnoCase{ELOOP, 76}, ErrnoCase{ENOMEM, 7},
                                           // Anything else is the caller's to name.
                                           ErrnoCase{EIO, 999}, ErrnoCase{EPIPE, 999}),
                         testing::PrintedName());

// ==== Wildcards ====

struct MatchCase {
  // Pattern and name are given without a directory, and either may be in any case.
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << testing::Spelled(c.pattern) << (c.matches ? " takes " : " leaves ") << testing::Spelled(c.name);
}

class WildcardTest : public ::testing::TestWithParam<MatchCase> {};

// Matching is a pure text comparison here; whether a match is a directory or a hidden file is
// settled by the services, tested further down.
TEST_P(WildcardTest, MatchesAsDosDoes) {
  EXPECT_EQ(MatchesDosPattern(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " against " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTest,
    ::testing::Values(MatchCase{"*.CRP", "ABC.CRP", true}, MatchCase{"*.CRP", "abc.crp", true},
                      MatchCase{"*.CRP", "A.CRP", true}, MatchCase{"*.CRP", "ABC.TXT", false},
                      MatchCase{"*.CRP", "ABC", false}, MatchCase{"*.CRP", "ABC.CRPX", false},
                      MatchCase{"*.CRP", "LONGERNAME.CRP", true}, MatchCase{"ABC.CRP", "abc.Crp", true},
                      MatchCase{"ABC.CRP", "ABCD.CRP", false}, MatchCase{"ABC.CRP", "AB.CRP", false},
                      // A star takes the rest of its part; what follows it is not looked at.
                      MatchCase{"A*.CRP", "A.CRP", true}, MatchCase{"A*.CRP", "AXYZ.CRP", true},
                      MatchCase{"A*.CRP", "BA.CRP", false}, MatchCase{"A*Z.CRP", "AB.CRP", true},
                      MatchCase{"*.C*", "X.CRP", true}, MatchCase{"*.C*", "X.TXT", false},
                      MatchCase{"*.*", "X.TXT", true}, MatchCase{"*.*", "X", true},
                      // A question mark takes one character, or nothing at the end.
                      MatchCase{"AB?.CRP", "ABC.CRP", true}, MatchCase{"AB?.CRP", "AB.CRP", true},
                      MatchCase{"AB?.CRP", "ABCD.CRP", false}, MatchCase{"A??.CRP", "A.CRP", true},
                      MatchCase{"A?C.CRP", "AC.CRP", false}, MatchCase{"A?C.CRP", "ABC.CRP", true},
                      MatchCase{"?.CRP", ".CRP", true}, MatchCase{"ABC.C?P", "ABC.CRP", true},
                      MatchCase{"ABC.CR?", "ABC.CR", true}, MatchCase{"ABC.CR?", "ABC.CRPP", false},
                      // No dot in the pattern: names without an extension only.
                      MatchCase{"*", "ABC", true}, MatchCase{"*", "ABC.CRP", false}, MatchCase{"ABC", "abc", true}),
    testing::PrintedName());

// ==== The services on a real directory ====

class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() : files_(scratch_.path()) {}

  // Takes the spelling exactly as it is on disk; there is no folding of case here, unlike in the
  // services under test.
  fs::path PathOf(const std::string& name) const { return scratch_.path() / name; }
  // Every entry of the scratch directory, hidden ones included, sorted.
  std::vector<std::string> Names(const fs::path& directory) const {
    // The iterator's order is unspecified, hence the sort. It goes by byte value, so expected
    // lists must put capitals before small letters: "FRESH.CRP" comes before "old.crp".
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Names() const { return Names(scratch_.path()); }
  // Clears every write bit, which is what the services take for the DOS read-only attribute.
  void MakeReadOnly(const std::string& name) const { ::chmod(PathOf(name).c_str(), 0444); }

  // Must stay declared before files_: members are initialised in this order, and files_ is built
  // from scratch_.path().
  testing::ScratchDirectory scratch_;
  DosFiles files_;
};

using NameList = std::vector<std::string>;

TEST_F(DosFilesTest, ReadWholeFileRefusesAFileLongerThanTheCallersLimit) {
  scratch_.Write("TEN.CRP", "0123456789");
  // A marker value: if it is still there after the call, the refused read did not touch the
  // caller's string.
  std::string bytes = "untouched";
  // The limit is inclusive. Ten bytes against a limit of 9 give 7, and against a limit of 10 they
  // are read.
  EXPECT_EQ(files_.ReadWholeFile("ten.crp", bytes, 9), 7);
  EXPECT_EQ(bytes, "untouched");
  EXPECT_EQ(files_.ReadWholeFile("ten.crp", bytes, 10), 0);
  EXPECT_EQ(bytes, "0123456789");
}

// A file of several pieces arrives whole and in order; stopping ends the reading there;
// the file is found and refused by the rules of ReadWholeFile.
TEST_F(DosFilesTest, ReadInPiecesHandsOnTheWholeFileInOrder) {
  std::string content;
  // Builds "0,1,2,..." until it is a little longer than two pieces. As the numbers keep rising, a
  // piece that is lost, doubled or out of order changes the text. Two full pieces and a short rest
  // make the three calls expected below.
  for (std::size_t i = 0; content.size() < 2 * DosFiles::kPieceBytes + 77; ++i) content += std::to_string(i) + ",";
  scratch_.Write("long.doc", content);
  std::string read;
  int pieces = 0;
  EXPECT_EQ(files_.ReadInPieces("LONG.DOC",
                                [&](std::string_view piece) {
                                  EXPECT_LE(piece.size(), DosFiles::kPieceBytes);
                                  read += piece;
                                  ++pieces;
                                  return true;
                                }),
            0);
  EXPECT_EQ(read, content);
  EXPECT_EQ(pieces, 3);

  pieces = 0;
  // The first call returns 1 < 2, so reading goes on; the second returns 2 < 2, so it stops with
  // the third piece unread. Stopping this way is still a success, 0.
  EXPECT_EQ(files_.ReadInPieces("long.doc", [&](std::string_view) { return ++pieces < 2; }), 0);
  EXPECT_EQ(pieces, 2);

  // Fails the test if it is called at all, so the cases below also show that an error is found
  // before any piece is handed on.
  const auto never = [](std::string_view) {
    ADD_FAILURE() << "a piece of a file that cannot be read";
    return true;
  };
  EXPECT_EQ(files_.ReadInPieces("none.doc", never), 53);
  // One byte under the file's size. The length has to be checked up front, since a check made
  // while reading would already have handed on the first piece.
  EXPECT_EQ(files_.ReadInPieces("long.doc", never, content.size() - 1), 7);
  fs::create_directory(PathOf("SUB.DOC"));
  EXPECT_EQ(files_.ReadInPieces("sub.doc", never), 75);
}

TEST_F(DosFilesTest, ReplaceFileCreatesTheNameInCapitals) {
  ASSERT_EQ(files_.ReplaceFile("abc.crp", "data"), 0);
  // The name was typed in small letters; a file that did not exist before gets its name in
  // capitals.
  EXPECT_EQ(Names(), NameList{"ABC.CRP"});
  EXPECT_EQ(scratch_.Read("ABC.CRP"), "data");
}

TEST_F(DosFilesTest, ReplaceFileOverAFileMadeInLowerCaseReplacesThatFile) {
  scratch_.Write("abc.crp", "a much longer old content");
  ASSERT_EQ(files_.ReplaceFile("ABC.CRP", "new"), 0);
  // The existing spelling stays. Creating "ABC.CRP" beside "abc.crp" would leave two files that
  // are one and the same name to DOS.
  EXPECT_EQ(Names(), NameList{"abc.crp"});
  EXPECT_EQ(scratch_.Read("abc.crp"), "new");
}

TEST_F(DosFilesTest, KeepingAnExistingFileCreatesOnly) {
  scratch_.Write("old.crp", "keep me");
  // The existing file is found whatever its case, so "OLD.CRP" collides with "old.crp" and gives
  // 58.
  EXPECT_EQ(files_.ReplaceFile("OLD.CRP", "new", DosFiles::Existing::kKeep), 58);
  EXPECT_EQ(scratch_.Read("old.crp"), "keep me");
  ASSERT_EQ(files_.ReplaceFile("fresh.crp", "new", DosFiles::Existing::kKeep), 0);
  EXPECT_EQ(scratch_.Read("FRESH.CRP"), "new");
  EXPECT_EQ(Names(), (NameList{"FRESH.CRP", "old.crp"}));
}

TEST_F(DosFilesTest, KeepingAFileThatAnotherProgramSavesMeanwhile) {
  // The name was free when checked; the other program's file is there before ours is done.
  files_.SetBeforePlacingForTesting([&] { scratch_.Write("RACE.CRP", "theirs"); });
  // An early look at the name cannot catch this. The step that puts the finished file in place
  // must itself refuse a name that has come into being, or the other program's file would be lost.
  EXPECT_EQ(files_.ReplaceFile("race.crp", "ours", DosFiles::Existing::kKeep), 58);
  EXPECT_EQ(scratch_.Read("RACE.CRP"), "theirs");
  EXPECT_EQ(Names(), NameList{"RACE.CRP"});  // no temporary file left behind
}

TEST_F(DosFilesTest, ReplaceFileKeepsThePermissionsOfTheFileItReplaces) {
  scratch_.Write("P.CRP", "old");
  ::chmod(PathOf("P.CRP").c_str(), 0640);
  // A file freshly made would usually have 0600 (as from mkstemp) or 0644 (under the common umask
  // of 022), so finding 0640 afterwards shows that the old permissions were carried over.
  ASSERT_EQ(files_.ReplaceFile("p.crp", "new"), 0);
  struct stat info {};
  ASSERT_EQ(::stat(PathOf("P.CRP").c_str(), &info), 0);
  // st_mode also holds the file type, and the mask leaves only the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(DosFilesTest, ReadOnlyFileIsNeitherReplacedNorDeletedWhoeverRuns) {
  // As DOS's read-only attribute; the superuser (the CI runs as root) is refused too.
  scratch_.Write("RO.CRP", "keep me");
  // POSIX would not refuse by itself: renaming over a file or unlinking it depends on the
  // directory's permissions, not on the file's, and the superuser passes both. The 75 must
  // therefore come from looking at the file's own mode bits.
  MakeReadOnly("RO.CRP");
  EXPECT_EQ(files_.ReplaceFile("ro.crp", "lost"), 75);
  EXPECT_EQ(files_.DeleteMatching("ro.crp"), 75);
  EXPECT_EQ(files_.DeleteMatching("*.crp"), 75);
  EXPECT_EQ(Names(), NameList{"RO.CRP"});
  EXPECT_EQ(scratch_.Read("RO.CRP"), "keep me");
  std::string bytes;
  // Read-only bars changes, not reading.
  EXPECT_EQ(files_.ReadWholeFile("ro.crp", bytes), 0);
  EXPECT_EQ(bytes, "keep me");
}

TEST_F(DosFilesTest, DiskFullKeepsTheOldFileAndLeavesNoTemporaryFile) {
  scratch_.Write("OLD.CRP", "old content");
  // Writing fails after five bytes, in the middle of the new content. The old file can survive
  // that only if the new content is written elsewhere first and put in place once complete.
  files_.SetWriteLimitForTesting(5);
  EXPECT_EQ(files_.ReplaceFile("old.crp", "new content that does not fit"), 61);
  EXPECT_EQ(Names(), NameList{"OLD.CRP"});
  EXPECT_EQ(scratch_.Read("OLD.CRP"), "old content");

  // Fails before the first byte, for a name that does not exist yet: not even an empty file may
  // stay behind.
  files_.SetWriteLimitForTesting(0);
  EXPECT_EQ(files_.ReplaceFile("new.crp", "x"), 61);
  EXPECT_EQ(Names(), NameList{"OLD.CRP"});

  // Lifts the limit, and the same object then works normally, so an earlier failure leaves nothing
  // in it that blocks later saves.
  files_.SetWriteLimitForTesting(std::nullopt);
  EXPECT_EQ(files_.ReplaceFile("old.crp", "new content that fits"), 0);
  EXPECT_EQ(scratch_.Read("OLD.CRP"), "new content that fits");
}

TEST_F(DosFilesTest, OtherWriteFailuresAreMappedAndLeaveNothingBehind) {
  // The second argument is the errno the failing write reports; left out, as in the test above,
  // the result is that of a full disk. EIO has no DOS number in FromErrno, so 75 is the fallback
  // for saving, while EDQUOT is mapped to 61.
  files_.SetWriteLimitForTesting(0, EIO);
  EXPECT_EQ(files_.ReplaceFile("a.crp", "x"), 75);
  files_.SetWriteLimitForTesting(0, EDQUOT);
  EXPECT_EQ(files_.ReplaceFile("a.crp", "x"), 61);
  EXPECT_EQ(Names(), NameList{});
}

TEST_F(DosFilesTest, ReplacingADirectoryIsRefused) {
  fs::create_directory(PathOf("DIR.CRP"));
  // The name exists but is a directory, so the answer is 75 and the directory stays in place.
  EXPECT_EQ(files_.ReplaceFile("dir.crp", "x"), 75);
  EXPECT_TRUE(fs::is_directory(PathOf("DIR.CRP")));
  EXPECT_EQ(Names(), NameList{"DIR.CRP"});
}

TEST_F(DosFilesTest, DirectoryPartsAreFoundWithoutRegardToCase) {
  fs::create_directories(PathOf("Work/puzzles"));
  // Directories that exist are used in their own spelling; only the new file's name is put in
  // capitals. The second save, spelled differently again, must land on the same file.
  ASSERT_EQ(files_.ReplaceFile("work\\PUZZLES\\abc.crp", "1"), 0);
  EXPECT_EQ(Names(PathOf("Work/puzzles")), NameList{"ABC.CRP"});
  ASSERT_EQ(files_.ReplaceFile("WORK/Puzzles/abc.crp", "2"), 0);
  EXPECT_EQ(Names(PathOf("Work/puzzles")), NameList{"ABC.CRP"});

  std::string bytes;
  EXPECT_EQ(files_.ReadWholeFile("work\\puzzles\\ABC.CRP", bytes), 0);
  EXPECT_EQ(bytes, "2");
  // Relative names start at the directory given to the constructor, and "." and ".." are followed:
  // from Work/puzzles this goes up one level and down again to the same file.
  DosFiles below(PathOf("Work/puzzles"));
  EXPECT_EQ(below.ReadWholeFile("..\\puzzles\\.\\abc.crp", bytes), 0);

  // From the root of drive C: the scratch directory's own path, written the DOS way.
  std::string from_root = "C:";
  // relative_path() drops the leading slash, so the loop yields plain parts: /tmp/x/Work becomes
  // C:\tmp\x\Work. The root of drive C thus stands for the root of the file system.
  for (const auto& part : PathOf("Work").relative_path()) from_root += "\\" + part.string();
  EXPECT_EQ(files_.ReadWholeFile(from_root + "\\puzzles\\abc.crp", bytes), 0);
  EXPECT_EQ(bytes, "2");
}

struct FailedFileCase {
  const char* label;
  std::string name;
  int read_error;
  // A negative value skips the save. A missing file is an error only for reading; saving under
  // that name would simply create it.
  int replace_error;
};

// WithParamInterface rather than TestWithParam, because DosFilesTest already derives from
// ::testing::Test and TestWithParam would bring in a second such base.
class FailedFileTest : public DosFilesTest, public ::testing::WithParamInterface<FailedFileCase> {};

TEST_P(FailedFileTest, FailsByNumberAndChangesNothing) {
  scratch_.Write("HERE.CRP", "here");
  scratch_.Write("SHUT.CRP", "shut");
  ::chmod(PathOf("SHUT.CRP").c_str(), 0);
  fs::create_directory(PathOf("SUB"));
  fs::create_directory(PathOf("DIR.CRP"));
  // An ordinary open of a pipe for reading waits for a writer, and none comes here. A service that
  // opened it that way would hang the test instead of returning 75.
  ASSERT_EQ(::mkfifo(PathOf("PIPE.CRP").c_str(), 0644), 0);
  // Taken after everything is planted, so the comparison at the end shows any file added or
  // removed by the calls, temporary ones included.
  const NameList before = Names();
  std::string bytes = "untouched";
  EXPECT_EQ(files_.ReadWholeFile(GetParam().name, bytes), GetParam().read_error);
  EXPECT_EQ(bytes, "untouched");
  if (GetParam().replace_error >= 0) {
    EXPECT_EQ(files_.ReplaceFile(GetParam().name, "new"), GetParam().replace_error);
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Names(PathOf("SUB")), NameList{});
  EXPECT_EQ(scratch_.Read("HERE.CRP"), "here");
}

// A missing file is 53 but a missing directory on the way to it is 76, and so is a plain file used
// as a directory. Names that do not parse give 64 or 68 for reading and saving alike.
INSTANTIATE_TEST_SUITE_P(Situations, FailedFileTest,
                         ::testing::Values(FailedFileCase{"Missing", "none.crp", 53, -1},
                                           FailedFileCase{"MissingDirectory", "nodir\\here.crp", 76, 76},
                                           FailedFileCase{"FileUsedAsDirectory", "here.crp\\x.crp", 76, 76},
                                           FailedFileCase{"OtherDrive", "b:here.crp", 68, 68},
                                           FailedFileCase{"SecondDot", "he.re.crp", 64, 64},
                                           FailedFileCase{"Wildcard", "her?.crp", 64, 64},
                                           FailedFileCase{"Semicolon", "he;re.crp", 64, 64},
                                           FailedFileCase{"Directory", "dir.crp", 75, 75},
                                           FailedFileCase{"Pipe", "pipe.crp", 75, 75},
                                           // No read bit: refused on the bits, also to the superuser.
                                           FailedFileCase{"Unreadable", "shut.crp", 75, 75}),
                         [](const ::testing::TestParamInfo<FailedFileCase>& param) {
                           return std::string(param.param.label);
                         });

TEST_F(DosFilesTest, ReadWholeFileGivesEveryByte) {
  std::string content(300000, '\0');
  // As 7 is odd, any 256 bytes in a row hold every byte value once. Zero bytes, line ends and
  // DOS's end-of-file byte 1A are therefore among them, and none may cut the reading short or be
  // translated.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  scratch_.Write("BIN.CRP", content);
  std::string bytes;
  ASSERT_EQ(files_.ReadWholeFile("bin.crp", bytes), 0);
  EXPECT_EQ(bytes, content);
  scratch_.Write("EMPTY.CRP", "");
  // The string still holds the 300000 bytes of the earlier read, so an empty file has to clear it.
  ASSERT_EQ(files_.ReadWholeFile("empty.crp", bytes), 0);
  EXPECT_EQ(bytes, "");
}

TEST_F(DosFilesTest, FileBeyondTheReadLimitIsRefusedWithoutReadingIt) {
  // Sparse: huge to the file system, nothing on the disk.
  scratch_.Write("HUGE.CRP", "");
  // 20 GiB. The widening comes before the shift, since 20 << 30 does not fit in an int.
  fs::resize_file(PathOf("HUGE.CRP"), std::uintmax_t{20} << 30);
  std::string bytes = "untouched";
  EXPECT_EQ(files_.ReadWholeFile("huge.crp", bytes), 7);
  EXPECT_EQ(bytes, "untouched");
  // A file of exactly the limit is still read, so here too the limit is inclusive.
  fs::resize_file(PathOf("HUGE.CRP"), DosFiles::kReadLimitBytes);
  EXPECT_EQ(files_.ReadWholeFile("huge.crp", bytes), 0);
  EXPECT_EQ(bytes.size(), DosFiles::kReadLimitBytes);
}

// Holds every free descriptor of the process (under a lowered limit) while alive.
class AllDescriptorsTaken {
 public:
  // Lowers the soft limit and then opens /dev/null until that fails, which leaves no descriptor
  // for the code under test. The hard limit is kept, so the old soft limit can be restored later.
  AllDescriptorsTaken() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    // At most 256, so the loop below ends soon even where the process may open a great many files;
    // a limit that is already lower stays as it is.
    low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
  }
  // Gives back the descriptors and the limit at the end of the scope, so that the checks after it
  // can open files again.
  ~AllDescriptorsTaken() {
    for (int fd : taken_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

TEST_F(DosFilesTest, NoFileHandleLeftIs67) {
  // Written before the descriptors run out. The closing checks stand outside the inner scope for
  // the same reason: listing a directory and reading a file need a descriptor themselves.
  scratch_.Write("HERE.CRP", "here");
  {
    AllDescriptorsTaken taken;
    std::string bytes;
    EXPECT_EQ(files_.ReadWholeFile("here.crp", bytes), 67);
    EXPECT_EQ(files_.ReplaceFile("here.crp", "new"), 67);
  }
  EXPECT_EQ(Names(), NameList{"HERE.CRP"});
  EXPECT_EQ(scratch_.Read("HERE.CRP"), "here");
}

// ==== Delete ====

TEST_F(DosFilesTest, DeleteStarRemovesEveryPuzzleFileAndNothingElse) {
  // "bb.crp" and "Long Name.Crp" must go in spite of their case and length. "CRP" has no extension
  // and so does not match, and ".HID.CRP" is hidden from the services.
  for (const char* name : {"A.CRP", "bb.crp", "Long Name.Crp", "NOTES.TXT", "CRP", ".HID.CRP"})
    scratch_.Write(name, "x");
  fs::create_directory(PathOf("DIR.CRP"));
  EXPECT_EQ(files_.DeleteMatching("*.crp"), 0);
  EXPECT_EQ(Names(), (NameList{".HID.CRP", "CRP", "DIR.CRP", "NOTES.TXT"}));
  // The hidden file and the directory DIR.CRP are still there, but neither counts as a match, so
  // the second call finds nothing.
  EXPECT_EQ(files_.DeleteMatching("*.crp"), 53);
}

TEST_F(DosFilesTest, DeleteWithQuestionMarkTakesOneCharacterOrNone) {
  for (const char* name : {"AB.CRP", "abc.crp", "ABCD.CRP", "XBC.CRP"}) scratch_.Write(name, "x");
  // The question mark takes nothing in AB and the c in abc; ABCD has one character too many, and
  // XBC differs in its first letter.
  EXPECT_EQ(files_.DeleteMatching("ab?.crp"), 0);
  EXPECT_EQ(Names(), (NameList{"ABCD.CRP", "XBC.CRP"}));
}

TEST_F(DosFilesTest, DeleteOfOneNameTakesEverySpellingOfIt) {
  // Needs a file system that tells case apart, where "abc.crp" and "ABC.CRP" are two files. To DOS
  // they are one name, so one delete has to take both.
  scratch_.Write("abc.crp", "x");
  scratch_.Write("ABC.CRP", "x");
  scratch_.Write("ABD.CRP", "x");
  EXPECT_EQ(files_.DeleteMatching("Abc.crp"), 0);
  EXPECT_EQ(Names(), NameList{"ABD.CRP"});
}

TEST_F(DosFilesTest, DeleteHandsEachFileOverJustBeforeItGoes) {
  ASSERT_EQ(files_.ReplaceFile("a.crp", "one"), 0);
  ASSERT_EQ(files_.ReplaceFile("b.crp", "two"), 0);
  std::vector<std::pair<std::string, std::string>> seen;
  EXPECT_EQ(files_.DeleteMatching("*.crp",
                                  [&](std::string_view name, std::string_view bytes) {
                                    // Runs inside the callback, and so proves that the file is
                                    // still on disk when its bytes are handed over.
                                    EXPECT_TRUE(fs::exists(PathOf(std::string(name))));
                                    seen.emplace_back(name, bytes);
                                  }),
            0);
  // The files come in the directory's order, which is not fixed, so they are sorted before the
  // comparison.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"A.CRP", "one"}, {"B.CRP", "two"}}));
  EXPECT_TRUE(Names().empty());
}

// ==== Names beyond ASCII ====

// "\x82t" is "ét" typed in code page 437; on disk it is "ÉT.CRP" in UTF-8.
TEST_F(DosFilesTest, NameBeyondAsciiIsStoredInUtf8WithItsCapital) {
  // Byte 82 folds to 90, the code page's É, and that is stored as the two UTF-8 bytes C3 89. The
  // hex escape ends before the t, which is no hex digit.
  ASSERT_EQ(files_.ReplaceFile("\x82t.crp", "x"), 0);
  EXPECT_EQ(Names(), NameList{"ÉT.CRP"});
}

struct FoldCase {
  const char* label;
  std::string typed;    // code page 437
  std::string on_disk;  // UTF-8
};

class FoldTest : public DosFilesTest, public ::testing::WithParamInterface<FoldCase> {};

// Each name is a single code page character plus ".crp", and the one entry on disk shows how that
// character was folded and converted.
TEST_P(FoldTest, LowerCaseLetterWithACapitalFoldsOthersStay) {
  ASSERT_EQ(files_.ReplaceFile(GetParam().typed + ".crp", "x"), 0);
  EXPECT_EQ(Names(), NameList{GetParam().on_disk + ".CRP"});
}

// Code page 437 has no capital for â and à, so they stay small, although Unicode would have one. É
// typed as a capital ends in the same name as é.
INSTANTIATE_TEST_SUITE_P(Letters, FoldTest,
                         ::testing::Values(FoldCase{"UUmlaut", "\x81", "Ü"}, FoldCase{"EAcute", "\x82", "É"},
                                           FoldCase{"AUmlaut", "\x84", "Ä"}, FoldCase{"ARing", "\x86", "Å"},
                                           FoldCase{"CCedilla", "\x87", "Ç"}, FoldCase{"Ae", "\x91", "Æ"},
                                           FoldCase{"OUmlaut", "\x94", "Ö"}, FoldCase{"NTilde", "\xA4", "Ñ"},
                                           FoldCase{"ACircumflexHasNoCapital", "\x83", "â"},
                                           FoldCase{"AGraveHasNoCapital", "\x85", "à"},
                                           FoldCase{"CapitalStays", "\x90", "É"}, FoldCase{"Pound", "\x9C", "£"}),
                         [](const ::testing::TestParamInfo<FoldCase>& param) {
                           return std::string(param.param.label);
                         });

TEST_F(DosFilesTest, NameBeyondAsciiIsFoundWithoutRegardToCase) {
  ASSERT_EQ(files_.ReplaceFile("\x82t.crp", "one"), 0);
  std::string bytes;
  // Asks with the capital, byte 90, for a file saved with the small letter, byte 82; both fold to
  // the same name.
  EXPECT_EQ(files_.ReadWholeFile("\x90T.CRP", bytes), 0);
  EXPECT_EQ(bytes, "one");
  ASSERT_EQ(files_.ReplaceFile("\x90t.crp", "two"), 0);  // the same file
  EXPECT_EQ(Names(), NameList{"ÉT.CRP"});
  // É is one byte in the pattern but two on disk, so pattern and name have to be brought to one
  // encoding before they are compared. The question mark then takes the T.
  EXPECT_EQ(files_.DeleteMatching("\x82?.crp"), 0);
  EXPECT_TRUE(Names().empty());
}

// An earlier build wrote the raw code page 437 byte; such a file is still found.
TEST_F(DosFilesTest, NameInRawCodePageBytesIsStillFound) {
  // A lone byte 90 is not valid UTF-8, so this name cannot be converted like the others and has to
  // be taken as code page bytes already.
  scratch_.Write("\x90T.CRP", "old");
  std::string bytes;
  EXPECT_EQ(files_.ReadWholeFile("\x82t.crp", bytes), 0);
  EXPECT_EQ(bytes, "old");
  DirectoryListing listing;
  ASSERT_EQ(files_.ListDirectory("*.CRP", listing), 0);
  ASSERT_EQ(listing.entries.size(), 1u);
  // The byte comes through unchanged, not as a question mark, because it already is a code page
  // character.
  EXPECT_EQ(listing.entries[0].name, "\x90T");
}

TEST_F(DosFilesTest, ListingShowsCodePageCharactersAndQuestionMarksForOthers) {
  scratch_.Write("ÉT.CRP", "x");
  scratch_.Write("ŁX.CRP", "x");  // no code page 437 form
  DirectoryListing listing;
  ASSERT_EQ(files_.ListDirectory("*.CRP", listing), 0);
  NameList names;
  for (const auto& entry : listing.entries) names.push_back(entry.name + "." + entry.extension);
  std::sort(names.begin(), names.end());
  // Ł takes two bytes in UTF-8 but becomes a single question mark. It sorts first because
  // std::string compares bytes as unsigned, and 3F is below 90.
  EXPECT_EQ(names, (NameList{"?X.CRP", "\x90T.CRP"}));
}

// ==== No directory entry left ====

TEST(CreationErrorTest, FullDiskIs61ButNoFreeInodeIs67) {
  // The second argument is the number of free inodes. It only changes the answer for ENOSPC: with
  // none left the result is 67, while EACCES stays 75 even at zero.
  EXPECT_EQ(CreationError(ENOSPC, 100), 61);
  EXPECT_EQ(CreationError(ENOSPC, 0), 67);
  EXPECT_EQ(CreationError(EACCES, 0), 75);
}

// On a small file system of its own, where the inodes run out before the space.
TEST(CreationErrorTest, FileSystemWithoutFreeInodesGives67) {
  testing::ScratchDirectory scratch;
  const fs::path mount_point = scratch.path() / "fs";
  fs::create_directory(mount_point);
  // The root directory of the tmpfs uses one of the four inodes, so a few one-byte files exhaust
  // them while most of the 1 MiB is still free.
  const std::string mount = "mount -t tmpfs -o size=1m,nr_inodes=4 tmpfs '" + mount_point.string() +
                            "' 2>/dev/null";
  // Mounting needs rights that an ordinary user lacks; the test is then skipped, not failed.
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
  DosFiles files(mount_point);
  int error = 0;
  // Stops at the first failure and keeps its number. If all ten saves went through, error would
  // stay 0 and the last check would fail.
  for (int i = 0; i < 10 && error == 0; ++i) error = files.ReplaceFile("f" + std::to_string(i) + ".crp", "x");
  struct statvfs info {};
  ::statvfs(mount_point.c_str(), &info);
  // Unmounted before the results are checked. Nothing between mount and unmount is an ASSERT,
  // which would return early and leave the file system mounted.
  const std::string unmount = "umount '" + mount_point.string() + "'";
  EXPECT_EQ(std::system(unmount.c_str()), 0);
  // Confirms that the inodes did run out, so the 67 has the cause this test is about.
  EXPECT_EQ(info.f_favail, 0u);
  EXPECT_EQ(error, 67);
}

TEST_F(DosFilesTest, DeleteStopsAtTheFirstReadOnlyMatch) {
  scratch_.Write("W.CRP", "x");
  scratch_.Write("R.CRP", "x");
  MakeReadOnly("R.CRP");
  // Which of the two comes first is the file system's order.
  std::vector<std::string> order;
  // Read before the delete, as the order in which the service meets the files decides what is
  // left.
  for (const auto& entry : fs::directory_iterator(scratch_.path()))
    order.push_back(entry.path().filename().string());
  EXPECT_EQ(files_.DeleteMatching("*.crp"), 75);
  // If R.CRP comes first, W.CRP is not reached and survives. If W.CRP comes first, it is already
  // gone and is not brought back when R.CRP is refused.
  const NameList expected = order.front() == "R.CRP" ? NameList{"R.CRP", "W.CRP"} : NameList{"R.CRP"};
  EXPECT_EQ(Names(), expected);
}

struct FailedDeleteCase {
  const char* label;
  std::string pattern;
  int error;
};

class FailedDeleteTest : public DosFilesTest, public ::testing::WithParamInterface<FailedDeleteCase> {};

TEST_P(FailedDeleteTest, FailsByNumberAndDeletesNothing) {
  scratch_.Write("HERE.CRP", "x");
  fs::create_directory(PathOf("DIR.CRP"));
  EXPECT_EQ(files_.DeleteMatching(GetParam().pattern), GetParam().error);
  // Checked for every case, so a refused pattern is known not to have taken HERE.CRP or the
  // directory with it.
  EXPECT_EQ(Names(), (NameList{"DIR.CRP", "HERE.CRP"}));
}

// Unlike reading and saving, a delete in a missing directory gives 53, not 76. A match that is
// only a directory also counts as no match.
INSTANTIATE_TEST_SUITE_P(Situations, FailedDeleteTest,
                         ::testing::Values(FailedDeleteCase{"NoMatch", "none.crp", 53},
                                           FailedDeleteCase{"OnlyADirectoryMatches", "dir.crp", 53},
                                           FailedDeleteCase{"MissingDirectoryIsNoMatch", "nodir\\*.crp", 53},
                                           FailedDeleteCase{"SecondDot", "*.*.crp", 64},
                                           FailedDeleteCase{"Bracket", "[*.crp", 64},
                                           FailedDeleteCase{"OtherDrive", "z:*.crp", 68}),
                         [](const ::testing::TestParamInfo<FailedDeleteCase>& param) {
                           return std::string(param.param.label);
                         });

// ==== Directory listing ====

TEST_F(DosFilesTest, ListingFollowsTheFileSystemOrderAndFlagsDirectories) {
  for (const char* name : {"one.crp", "TWO.CRP", "Three.Crp", "NOTES.TXT", ".HIDDEN.CRP"})
    scratch_.Write(name, "x");
  fs::create_directory(PathOf("Sub.crp"));
  fs::create_directory(PathOf("PLAIN"));
  // Built from a walk of the same directory, so it has the file system's order, which the listing
  // must keep. Entries not named in the loop, the hidden file and those without the extension CRP,
  // must be missing from the listing.
  std::vector<DirectoryEntry> expected;
  for (const auto& entry : fs::directory_iterator(scratch_.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "one.crp") expected.push_back({"ONE", "CRP", false});
    if (name == "TWO.CRP") expected.push_back({"TWO", "CRP", false});
    if (name == "Three.Crp") expected.push_back({"THREE", "CRP", false});
    if (name == "Sub.crp") expected.push_back({"SUB", "CRP", true});
  }
  DirectoryListing listing;
  ASSERT_EQ(files_.ListDirectory("*.CRP", listing), 0);
  // An ASSERT, because the loop below indexes both lists up to this size.
  ASSERT_EQ(listing.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listing.entries[i].name, expected[i].name) << i;
    EXPECT_EQ(listing.entries[i].extension, expected[i].extension) << i;
    EXPECT_EQ(listing.entries[i].directory, expected[i].directory) << i;
  }
}

TEST_F(DosFilesTest, ListingNamesTheCurrentDirectoryTheDosWay) {
  fs::create_directories(PathOf("Work/puzzles"));
  DosFiles inside(PathOf("Work/puzzles"));
  DirectoryListing listing;
  // Nothing matches, yet the directory line has to be filled in all the same; the checks below
  // read it.
  EXPECT_EQ(inside.ListDirectory("*.CRP", listing), 53);
  const std::string& line = listing.current_directory;
  EXPECT_TRUE(line.starts_with("C:\\")) << line;
  EXPECT_TRUE(line.ends_with("\\WORK\\PUZZLES")) << line;
  EXPECT_EQ(line.find('/'), std::string::npos) << line;
  // Only a to z are looked at, so the test holds whatever other characters the scratch path
  // contains.
  EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << line;

  DosFiles root("/");
  EXPECT_EQ(root.ListDirectory("NO-SUCH?.CRP", listing), 53);
  // The root keeps its one backslash, while a deeper directory such as C:\WORK ends without one.
  EXPECT_EQ(listing.current_directory, "C:\\");
}

TEST_F(DosFilesTest, FreeBytesAreTheDrivesTrueFreeSpace) {
  scratch_.Write("A.CRP", "x");
  DirectoryListing listing;
  ASSERT_EQ(files_.ListDirectory("*.CRP", listing), 0);
  struct statvfs info {};
  ASSERT_EQ(::statvfs(scratch_.path().c_str(), &info), 0);
  // f_bavail is the space open to ordinary users, counted in blocks of f_frsize bytes. The product
  // is formed in 64 bits, so it does not wrap at 4 GiB.
  const std::uint64_t free_bytes = std::uint64_t{info.f_bavail} * info.f_frsize;
  // Other processes write to the same disk meanwhile; a wrapped 32-bit figure is far off.
  const std::uint64_t slack = 256u << 20;
  // The slack of 256 MiB is added on either side instead of being subtracted, since an unsigned
  // difference would wrap on a nearly full disk.
  EXPECT_LT(listing.free_bytes, free_bytes + slack);
  EXPECT_GT(listing.free_bytes + slack, free_bytes);
  // Only a disk with clearly more than 4 GiB free can show that the figure is not cut to 32 bits;
  // on a smaller one this check is left out.
  if (free_bytes > std::numeric_limits<std::uint32_t>::max() + slack) {
    EXPECT_GT(listing.free_bytes, std::numeric_limits<std::uint32_t>::max());
  }
}

TEST_F(DosFilesTest, ListingWithNoMatchStillGivesDirectoryAndFreeSpace) {
  scratch_.Write("NOTES.TXT", "x");
  DirectoryListing listing;
  // A leftover from an earlier use of the same object; the call must clear it even though it finds
  // nothing to put in its place.
  listing.entries.push_back({"STALE", "CRP", false});
  EXPECT_EQ(files_.ListDirectory("*.CRP", listing), 53);
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_TRUE(listing.current_directory.starts_with("C:\\"));
  EXPECT_GT(listing.free_bytes, 0u);
  EXPECT_EQ(files_.ListDirectory("*.*.CRP", listing), 64);
  // A missing directory is treated as no match, 53, the same as for a delete.
  EXPECT_EQ(files_.ListDirectory("nodir\\*.CRP", listing), 53);
}

// ==== Rename ====

TEST_F(DosFilesTest, RenameRefusesAnExistingNameItsOwnIncluded) {
  scratch_.Write("wordloom.doc", "doc");
  // Both names mean the same file once case is ignored, so the target counts as taken. A rename
  // therefore cannot be used just to change the case of a name.
  EXPECT_EQ(files_.Rename("WORDLOOM.DOC", "wordloom.doc"), 58);
  EXPECT_EQ(files_.Rename("missing.doc", "other.doc"), 53);
  EXPECT_EQ(files_.Rename("wordloom.doc", "new.doc"), 0);
  // The new name is stored in capitals, as for a newly saved file, and the old entry is gone.
  EXPECT_EQ(Names(), NameList{"NEW.DOC"});
}

}  // namespace
}  // namespace wordloom::platform
