#include "history/history.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "files/puzzle_file.h"
#include "history/entry_name.h"
#include "history/history_run.h"
#include "history/keeper.h"
#include "history/state_home.h"
#include "hostfs/host_files.h"

namespace wordloom::history {
namespace {

namespace fs = std::filesystem;
using testing::ScratchStateHome;

board::Board BoardWith(std::string_view coded, std::string_view guesses = "") {
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    board.Cipher(i) = " ";
    board.Answer(i) = " ";
  }
  for (std::size_t i = 0; i < coded.size(); ++i) board.Cipher(static_cast<int>(i) + 1) = std::string(1, coded[i]);
  for (std::size_t i = 0; i < guesses.size(); ++i)
    board.Answer(static_cast<int>(i) + 1) = std::string(1, guesses[i]);
  return board;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The entries' names, oldest first (hidden and autosave files left out).
std::vector<std::string> EntryNames(const ScratchStateHome& home) {
  std::vector<std::string> names;
  for (const auto& name : home.Names()) {
    if (ParseEntryName(name)) names.push_back(name);
  }
  return names;
}

// The names that are neither the folder's lock and sequence nor entries: temporary
// files and autosaves.
std::vector<std::string> OtherNames(const ScratchStateHome& home) {
  std::vector<std::string> names;
  for (const auto& name : home.Names()) {
    if (!ParseEntryName(name) && name != ".lock" && name != ".sequence") names.push_back(name);
  }
  return names;
}

// A keeper that autosaves as soon as it is given a board, or after `ms` of rest.
KeeperOptions Quiet(int ms) {
  KeeperOptions options;
  options.quiet = std::chrono::milliseconds(ms);
  return options;
}
KeeperOptions AtOnce() { return Quiet(0); }

std::string ReasonOf(const std::string& name) { return ParseEntryName(name)->reason; }

// The disk fills up once `bytes` more bytes are written to files (the file module's
// fault seam); nothing: room again.
void DiskFullAfter(std::optional<std::size_t> bytes) {
  hostfs::SetWriteFaultForTesting(bytes ? std::optional(hostfs::WriteFault{*bytes, ENOSPC}) : std::nullopt);
}

// ==== Entries ====

TEST(RecordEntryTest, EntryIsThePuzzleFileOfTheBoardPrivateInAPrivateFolder) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("QE", "t"), "delete", error)) << error;
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReasonOf(names[0]), "delete");
  const std::string bytes = ReadFile(home.history() / names[0]);
  EXPECT_EQ(bytes.substr(0, 20), "\"Q\"\r\n\"t\"\r\n\"E\"\r\n\" \"\r\n");
  EXPECT_EQ(bytes.size(), 1200u);
  struct stat info {};
  ASSERT_EQ(::stat((home.history() / names[0]).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(home.history().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((home.home() / "wordloom").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(OtherNames(home).empty());  // no temporary file left
}

TEST(RecordEntryTest, EmptyBoardIsNeverAnEntry) {
  ScratchStateHome home;
  board::Board board;  // every cell empty
  for (int i = 1; i <= kBoardCells; i += 2) board.Cipher(i) = " ";
  std::string error;
  EXPECT_TRUE(RecordEntry(board, "end", error));
  EXPECT_TRUE(EntryNames(home).empty());
}

TEST(RecordEntryTest, EntryIdenticalToTheNewestIsNotTakenTwice) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AB"), "delete", error));
  ASSERT_TRUE(RecordEntry(BoardWith("AB"), "end", error));
  ASSERT_EQ(EntryNames(home).size(), 1u);
  ASSERT_TRUE(RecordEntry(BoardWith("AC"), "load", error));
  ASSERT_TRUE(RecordEntry(BoardWith("AB"), "end", error));  // not the newest any more
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(ReasonOf(names[0]), "delete");
  EXPECT_EQ(ReasonOf(names[1]), "load");
  EXPECT_EQ(ReasonOf(names[2]), "end");
}

TEST(RecordEntryTest, NewestTwoHundredAreKept) {
  ScratchStateHome home;
  std::string error;
  for (int n = 0; n < 205; ++n) {
    ASSERT_TRUE(RecordEntry(BoardWith(std::to_string(1000 + n)), "delete", error)) << error;
  }
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), kKeptEntries);
  // The five oldest are gone: the oldest left holds 1005.
  EXPECT_EQ(ReadFile(home.history() / names.front()).substr(0, 5), "\"1\"\r\n");
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names.front())).Cipher(4), "5");
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names.back())).Cipher(2), "2");
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names.back())).Cipher(4), "4");
}

TEST(RecordEntryTest, HistoryFolderThatIsASymbolicLinkIsNotFollowed) {
  ScratchStateHome home;
  testing::ScratchDirectory elsewhere;
  fs::create_directories(home.home() / "wordloom");
  fs::create_directory_symlink(elsewhere.path(), home.history());
  std::string error;
  EXPECT_FALSE(RecordEntry(BoardWith("AB"), "end", error));
  EXPECT_NE(error, "");
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(RecordEntryTest, StateFolderThatCannotBeMadeIsAnError) {
  ScratchStateHome home;
  std::ofstream(home.home() / "wordloom") << "a file where the folder should be";
  std::string error;
  EXPECT_FALSE(RecordEntry(BoardWith("AB"), "end", error));
  EXPECT_NE(error, "");
}

// Two programs writing at once: every entry whole, none lost, no name taken twice.
TEST(RecordEntryTest, TwoProcessesAtOnceNeverCorruptAnEntry) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(HistoryFolder::Open(error));
  constexpr int kEach = 40;
  std::vector<pid_t> children;
  for (char writer : {'A', 'B'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool good = true;
      for (int n = 0; n < kEach; ++n) {
        std::string ignored;
        good = RecordEntry(BoardWith(std::string(1, writer) + std::to_string(100 + n)), "delete", ignored) && good;
      }
      ::_exit(good ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto names = EntryNames(home);
  EXPECT_EQ(names.size(), 2u * kEach);
  EXPECT_TRUE(OtherNames(home).empty());  // no temporary file left
  std::set<std::uint64_t> places;
  for (const auto& name : names) places.insert(*ParseEntryName(name)->sequence);
  EXPECT_EQ(places.size(), names.size());  // no place handed out twice
  EXPECT_EQ(*places.begin(), 1u);
  EXPECT_EQ(*places.rbegin(), 2u * kEach);
  std::set<std::string> boards;
  for (const auto& name : names) {
    const std::string bytes = ReadFile(home.history() / name);
    EXPECT_EQ(bytes.size(), 1200u) << name;
    boards.insert(bytes);
  }
  EXPECT_EQ(boards.size(), names.size());
}

// A full disk costs the new entry only: the entry before it stays the newest and whole,
// nothing half-written is left, and the error names the file and the disk. The room
// runs out in the sequence (13 bytes), in the entry (1,200) or just after both.
class FullDiskEntryTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FullDiskEntryTest, CostsTheNewEntryOnly) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("OLD"), "delete", error)) << error;
  const std::size_t room = GetParam();
  DiskFullAfter(room);
  const bool taken = RecordEntry(BoardWith("NEW"), "end", error);
  DiskFullAfter(std::nullopt);
  const auto names = EntryNames(home);
  EXPECT_TRUE(OtherNames(home).empty()) << OtherNames(home).front();
  if (room >= 13 + 1200) {
    EXPECT_TRUE(taken) << error;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names[1])).Cipher(1), "N");
    return;
  }
  EXPECT_FALSE(taken);
  EXPECT_EQ(error.rfind("cannot write ", 0), 0u) << error;
  EXPECT_TRUE(error.ends_with(": the disk is full (DISK FULL 61)")) << error;
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReasonOf(names[0]), "delete");
  EXPECT_EQ(ReadFile(home.history() / names[0]), files::EncodePuzzle(BoardWith("OLD")));
  // With room again the next entry comes after the old one.
  ASSERT_TRUE(RecordEntry(BoardWith("NEW"), "end", error)) << error;
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder) << error;
  const auto listed = folder->List();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].reason, "end");
  EXPECT_EQ(listed[1].reason, "delete");
}

INSTANTIATE_TEST_SUITE_P(RoomLeft, FullDiskEntryTest, ::testing::Values(0, 5, 12, 13, 600, 1212, 1213),
                         [](const auto& room) { return std::to_string(room.param) + "_bytes_left"; });

// An entry replaced by a link (a symbolic one, or a second name of another file) is
// never read through: it is refused, and the listing goes on without it.
TEST(RecordEntryTest, EntryThatIsALinkIsNeverReadThrough) {
  ScratchStateHome home;
  testing::ScratchDirectory elsewhere;
  std::string error;
  for (const char* coded : {"ONE", "TWO", "THREE"}) ASSERT_TRUE(RecordEntry(BoardWith(coded), "delete", error));
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 3u);
  elsewhere.Write("secret.crp", files::EncodePuzzle(BoardWith("SECRET")));
  fs::remove(home.history() / names[1]);
  fs::create_symlink(elsewhere.path() / "secret.crp", home.history() / names[1]);
  fs::copy_file(elsewhere.path() / "secret.crp", home.history() / "planted");
  fs::remove(home.history() / names[2]);
  fs::create_hard_link(home.history() / "planted", home.history() / names[2]);
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder) << error;
  for (const std::string& name : {names[1], names[2]}) {
    std::string bytes = "untouched";
    EXPECT_FALSE(folder->Read(name, bytes, error)) << name;
    EXPECT_EQ(bytes, "untouched");
    EXPECT_EQ(error, "cannot read " + name + ": no plain file of the history's own (FILE ACCESS ERROR 75)");
  }
  std::ostringstream out, err;
  EXPECT_EQ(PrintHistory(out, err, home.history()), 0);
  const std::string listing = out.str();
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
  EXPECT_NE(listing.find("\tONE\t"), std::string::npos) << listing;
  EXPECT_EQ(err.str(), "");
}

// A small tmpfs over a folder for one test, where mounting is allowed (as root); it is
// unmounted when the test is over, whatever the test found.
class SmallTmpfs {
 public:
  SmallTmpfs(fs::path folder, const std::string& options) : folder_(std::move(folder)) {
    mounted_ = Shell("mount -t tmpfs -o " + options + " tmpfs '" + folder_.string() + "'") == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) {
      EXPECT_EQ(Shell("umount '" + folder_.string() + "'"), 0);
    }
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  static int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// A disk without a free inode is "too many files" for the history as for every file.
TEST(RecordEntryTest, NoFreeInodeIs67) {
  ScratchStateHome home;
  const fs::path history = home.history();
  fs::create_directories(history);
  const SmallTmpfs tmpfs(history, "size=1m,nr_inodes=6,mode=0700");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  std::string error;
  bool failed = false;
  for (int n = 0; n < 10 && !failed; ++n)
    failed = !RecordEntry(BoardWith("E" + std::to_string(n)), "delete", error);
  const auto others = OtherNames(home);
  ASSERT_TRUE(failed) << "the inode limit did not hold";
  EXPECT_EQ(error.rfind("cannot write ", 0), 0u) << error;
  EXPECT_TRUE(error.ends_with("(TOO MANY FILES 67)")) << error;
  EXPECT_TRUE(others.empty());
}

// ==== The order ====

void Plant(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> ListedReasons(const HistoryFolder& folder) {
  std::vector<std::string> out;
  for (const Entry& entry : folder.List()) {
    std::string bytes, error;
    EXPECT_TRUE(folder.Read(entry.file_name, bytes, error)) << entry.file_name << ": " << error;
    out.push_back(entry.reason + " " + files::BoardOfFile(bytes).Cipher(1) + files::BoardOfFile(bytes).Cipher(2));
  }
  return out;
}

// The place the folder hands out orders the entries: a name dated in the future, from an
// earlier build or planted with a place the folder never gave, pins nothing; a name that
// does not parse is not counted.
TEST(HistoryOrderTest, PlantedOrFutureDatedNamesCannotPinAnEntryAsNewest) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error)) << error;
  // Earlier builds' entries, one dated in 2099 and one in 2001.
  Plant(home.history() / "20991231-235959.000000-0000000001-0000000001-end.crp",
        files::EncodePuzzle(BoardWith("FU")));
  Plant(home.history() / "20010101-000000.000000-0000000001-0000000001-end.crp",
        files::EncodePuzzle(BoardWith("OL")));
  // A place far beyond the folder's sequence, and a name that does not parse.
  Plant(home.history() / "000000009999-20991231-235959-end.crp", files::EncodePuzzle(BoardWith("PL")));
  Plant(home.history() / "000000000002-2099123-235959-end.crp", files::EncodePuzzle(BoardWith("BA")));
  ASSERT_TRUE(RecordEntry(BoardWith("BB"), "load", error)) << error;
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  EXPECT_EQ(ListedReasons(*folder), (std::vector<std::string>{"load BB", "delete AA", "end FU", "end OL"}));
  // Touching the oldest changes nothing; the next entry is the newest.
  fs::last_write_time(home.history() / EntryNames(home).front(),
                      fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
  ASSERT_TRUE(RecordEntry(BoardWith("CC"), "end", error)) << error;
  EXPECT_EQ(ListedReasons(*folder).front(), "end CC");
  // Pruning counts the listed entries only: the planted ones are never among them.
  EXPECT_EQ(folder->List().size(), 5u);
}

TEST(HistoryOrderTest, EarlierBuildsEntriesListAndComeBeforeEveryNumberedOneByTheirTime) {
  ScratchStateHome home;
  fs::create_directories(home.history());
  Plant(home.history() / "20240101-000000.000000-0000000042-0000000001-delete.crp",
        files::EncodePuzzle(BoardWith("O1")));
  Plant(home.history() / "20240102-000000.000000-0000000007-0000000000-end.crp",
        files::EncodePuzzle(BoardWith("O2")));
  std::string error;
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  EXPECT_EQ(ListedReasons(*folder), (std::vector<std::string>{"end O2", "delete O1"}));
  ASSERT_TRUE(RecordEntry(BoardWith("N1"), "end", error)) << error;
  EXPECT_EQ(ListedReasons(*folder), (std::vector<std::string>{"end N1", "end O2", "delete O1"}));
  // The first numbered entry of a folder without a sequence.
  EXPECT_EQ(ParseEntryName(EntryNames(home).front())->sequence, 1u);
}

// ==== Ownership of autosaves ====

// A program's autosave as it leaves it: its lock file and its files, each holding a
// board with a sequence number.
struct PlantedAutosave {
  std::string id = NewAutosaveId();
  fs::path Lock(const ScratchStateHome& home) const {
    return home.history() / AutosaveFileName(id, AutosaveFile::kLock);
  }
  fs::path File(const ScratchStateHome& home, int slot) const {
    return home.history() / AutosaveFileName(id, slot == 1 ? AutosaveFile::kFirst : AutosaveFile::kSecond);
  }
};

PlantedAutosave PlantAutosave(const ScratchStateHome& home, std::string_view coded) {
  fs::create_directories(home.history());
  PlantedAutosave planted;
  Plant(planted.Lock(home), "");
  Plant(planted.File(home, 1), EncodeAutosave(files::EncodePuzzle(BoardWith(coded)), 1));
  return planted;
}

// A child process that holds `lock` with flock until the returned pipe is closed; its
// pid means nothing to the owner test.
struct LockHolder {
  pid_t pid = -1;
  int release = -1;
  ~LockHolder() {
    ::close(release);
    ::waitpid(pid, nullptr, 0);
  }
};

std::unique_ptr<LockHolder> HoldLock(const fs::path& lock) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return nullptr;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(release[1]);
    ::close(ready[0]);
    const int fd = ::open(lock.c_str(), O_RDWR);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
    char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);  // until the test closes it
    ::_exit(0);
  }
  auto holder = std::make_unique<LockHolder>();
  holder->pid = child;
  holder->release = release[1];
  ::close(release[0]);
  ::close(ready[1]);
  char c = 'n';
  const bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
  return held ? std::move(holder) : nullptr;
}

// A pid that no process has: a child that has ended and been waited for.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(AutosaveOwnershipTest, DeadProgramsAutosaveIsTakenInARunningOnesIsLeftAlone) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  const PlantedAutosave dead = PlantAutosave(home, "KILLED");
  const PlantedAutosave running = PlantAutosave(home, "RUNS");
  const auto holder = HoldLock(running.Lock(home));
  ASSERT_TRUE(holder);
  const std::string running_bytes = ReadFile(running.File(home, 1));
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  // Listed, both: they are boards no program has ended with.
  EXPECT_EQ(ListedReasons(*folder).size(), 3u);
  folder->AdoptLeftoverAutosaves();
  EXPECT_FALSE(fs::exists(dead.Lock(home)));
  EXPECT_FALSE(fs::exists(dead.File(home, 1)));
  EXPECT_EQ(ReadFile(running.File(home, 1)), running_bytes);
  EXPECT_TRUE(fs::exists(running.Lock(home)));
  EXPECT_EQ(ListedReasons(*folder), (std::vector<std::string>{"autosave RU", "end KI", "delete AA"}));
  // The entry is the puzzle file a load reads.
  const std::string newest = ReadFile(home.history() / EntryNames(home).back());
  EXPECT_EQ(newest.substr(0, newest.find('\x1a')), files::EncodePuzzle(BoardWith("KILLED")));
}

// A running program's autosave is left alone whatever pid it had: a later program that
// has the same pid takes its own ID and never touches it.
TEST(AutosaveOwnershipTest, ProgramsOfOnePidNeverTouchEachOthersAutosave) {
  ScratchStateHome home;
  board::Board first_board = BoardWith("FIRST");
  Keeper first(AtOnce());
  first.BoardInUse(first_board);
  first.IdleMoment();
  first.WaitForAutosave();
  const std::string first_id = first.autosave_id();
  const fs::path first_file = home.history() / AutosaveFileName(first_id, AutosaveFile::kFirst);
  const std::string before = ReadFile(first_file);
  ASSERT_TRUE(DecodeAutosave(before));
  {
    board::Board second_board = BoardWith("SECOND");
    Keeper second(AtOnce());  // the same pid
    EXPECT_NE(second.autosave_id(), first_id);
    second.BoardInUse(second_board);
    second.IdleMoment();
    second.WaitForAutosave();
    second.ProgramEnds(second_board);
    EXPECT_EQ(second.error(), "");
  }
  EXPECT_EQ(ReadFile(first_file), before);
  EXPECT_TRUE(fs::exists(home.history() / AutosaveFileName(first_id, AutosaveFile::kLock)));
  first.ProgramEnds(first_board);
}

TEST(AutosaveOwnershipTest, EarlierBuildsAutosaveIsTakenInWhenNoProcessHasItsPid) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  const std::string gone = "autosave-" + std::to_string(GonePid()) + ".crp";
  const std::string running = "autosave-" + std::to_string(::getppid()) + ".crp";
  const std::string torn = "autosave-" + std::to_string(GonePid()) + ".crp";
  Plant(home.history() / gone, files::EncodePuzzle(BoardWith("KILLED")));
  Plant(home.history() / running, files::EncodePuzzle(BoardWith("RUNS")));
  Plant(home.history() / torn, files::EncodePuzzle(BoardWith("TORN")).substr(0, 600));
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  folder->AdoptLeftoverAutosaves();
  EXPECT_FALSE(fs::exists(home.history() / gone));
  EXPECT_TRUE(fs::exists(home.history() / running));
  EXPECT_TRUE(fs::exists(home.history() / torn));  // never an entry, and not ours to remove
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names.back())).Cipher(1), "K");
}

TEST(AutosaveOwnershipTest, AutosaveLeftWithTheNewestEntrysBoardIsDropped) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  const PlantedAutosave dead = PlantAutosave(home, "AA");
  auto folder = HistoryFolder::Open(error);
  folder->AdoptLeftoverAutosaves();
  EXPECT_EQ(EntryNames(home).size(), 1u);
  EXPECT_TRUE(OtherNames(home).empty());
}

// A planted link is never written through: a hard link where the lock or an autosave
// file goes is refused, a symbolic one never followed.
TEST(AutosaveOwnershipTest, LinksAreRefused) {
  ScratchStateHome home;
  testing::ScratchDirectory elsewhere;
  elsewhere.Write("victim", "keep me");
  const PlantedAutosave dead = PlantAutosave(home, "KILLED");
  fs::remove(dead.File(home, 1));
  fs::create_hard_link(elsewhere.path() / "victim", dead.File(home, 1));
  std::string error;
  auto folder = HistoryFolder::Open(error);
  folder->AdoptLeftoverAutosaves();
  EXPECT_TRUE(EntryNames(home).empty());
  EXPECT_EQ(elsewhere.Read("victim"), "keep me");
  std::string bytes;
  EXPECT_FALSE(folder->Read(AutosaveFileName(dead.id, AutosaveFile::kFirst), bytes, error));
}

// ==== Whole or nothing ====

TEST(AutosaveFileTest, OnlyAWholeFileDecodes) {
  const std::string puzzle = files::EncodePuzzle(BoardWith("WHOLE"));
  const std::string bytes = EncodeAutosave(puzzle, 7);
  // The trailer is past the end-of-data byte: the file is a puzzle file as it stands.
  EXPECT_EQ(bytes.substr(0, puzzle.size() + 1), puzzle + "\x1a");
  EXPECT_EQ(files::BoardOfFile(bytes).Cipher(5), "E");
  const auto whole = DecodeAutosave(bytes);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->sequence, 7u);
  EXPECT_EQ(whole->puzzle, puzzle);
  EXPECT_TRUE(DecodeAutosave(bytes + "bytes of an older, longer autosave"));
  std::string older_then_newer = EncodeAutosave(files::EncodePuzzle(BoardWith("OLDER")), 6);
  older_then_newer.replace(0, 600, bytes.substr(0, 600));  // torn: the newer write stopped
  for (const std::string& bad : {std::string(), bytes.substr(0, puzzle.size()), bytes.substr(0, bytes.size() - 1),
                                 older_then_newer, std::string(bytes).replace(10, 1, "X"),
                                 EncodeAutosave(puzzle.substr(0, 600), 7), std::string(bytes.size(), '\0')})
    EXPECT_FALSE(DecodeAutosave(bad)) << bad.size();
}

// A full disk cuts a write short at any byte: the autosave taken in afterwards is the
// last one written whole, never an empty or torn board.
class FullDiskTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FullDiskTest, CutAutosaveNeverBecomesAnEntry) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(HistoryFolder::Open(error)) << error;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    board::Board board = BoardWith("FIRST");
    Keeper keeper(AtOnce());
    keeper.BoardInUse(board);
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    DiskFullAfter(GetParam());
    board.Cipher(1) = "S";
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    board.Cipher(2) = "T";
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    ::_exit(keeper.error().empty() ? 3 : 0);  // killed: nothing of the end runs
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  folder->AdoptLeftoverAutosaves();
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names[0])).Cipher(1), "F");
  std::string bytes;
  ASSERT_TRUE(folder->Read(names[0], bytes, error));
  files::PuzzlePairs pairs;
  EXPECT_EQ(files::DecodePuzzle(bytes, pairs), 0);
  EXPECT_EQ(pairs.pairs.size(), 120u);
}

INSTANTIATE_TEST_SUITE_P(CutAt, FullDiskTest, ::testing::Values(0, 1, 600, 1199, 1200, 1210, 1234),
                         ::wordloom::testing::PrintedName());

TEST(FullDiskRunTest, DiskFullFromTheStartLeavesNoEntryAtAll) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(HistoryFolder::Open(error)) << error;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DiskFullAfter(0);
    board::Board board = BoardWith("LOST");
    Keeper keeper(AtOnce());
    keeper.BoardInUse(board);
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  auto folder = HistoryFolder::Open(error);
  folder->AdoptLeftoverAutosaves();
  EXPECT_TRUE(EntryNames(home).empty());
  EXPECT_TRUE(folder->List().empty());
}

// The same on a real file system that fills up: a small tmpfs, where mounting is allowed.
TEST(FullDiskRunTest, FullTmpfsNeverLeavesAnEmptyOrTornEntry) {
  ScratchStateHome home;
  const fs::path history = home.history();
  fs::create_directories(history);
  const SmallTmpfs tmpfs(history, "size=64k,mode=0700");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const pid_t child = ::fork();
  if (child == 0) {
    board::Board board = BoardWith("FIRST");
    Keeper keeper(AtOnce());
    keeper.BoardInUse(board);
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    SmallTmpfs::Shell("dd if=/dev/zero of='" + (history / "filler").string() + "' bs=4k count=64");
    board.Cipher(1) = "S";
    keeper.IdleMoment();
    keeper.WaitForAutosave();
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  fs::remove(history / "filler");
  std::string error;
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder) << error;
  folder->AdoptLeftoverAutosaves();
  const auto names = EntryNames(home);
  folder.reset();
  const std::string first = names.size() == 1 ? ReadFile(history / names[0]) : "";
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(files::BoardOfFile(first).Cipher(1), "F");
}

// ==== The keeper ====

class KeeperTest : public ::testing::Test {
 protected:
  ScratchStateHome home_;
  KeeperOptions at_once_ = AtOnce();

  // The board of this program's newest whole autosave; nothing when there is none.
  std::optional<std::string> Autosaved(const Keeper& keeper) {
    std::optional<AutosaveContents> newest;
    for (const AutosaveFile file : {AutosaveFile::kFirst, AutosaveFile::kSecond}) {
      const fs::path path = home_.history() / AutosaveFileName(keeper.autosave_id(), file);
      if (!fs::exists(path)) continue;
      auto contents = DecodeAutosave(ReadFile(path));
      if (contents && (!newest || contents->sequence > newest->sequence)) newest = std::move(contents);
    }
    if (!newest) return std::nullopt;
    return newest->puzzle;
  }
};

TEST_F(KeeperTest, AutosaveFollowsTheBoardAtIdleMomentsAndGoesAtTheEnd) {
  board::Board board = BoardWith("AB");
  Keeper keeper(at_once_);
  keeper.BoardInUse(board);
  EXPECT_FALSE(Autosaved(keeper));
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  board.Cipher(3) = "C";
  EXPECT_NE(Autosaved(keeper), files::EncodePuzzle(board));  // only at the next idle moment
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  board.Cipher(4) = "D";  // written into the other file
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  EXPECT_TRUE(EntryNames(home_).empty());  // an autosave is no entry
  keeper.ProgramEnds(board);
  EXPECT_TRUE(OtherNames(home_).empty());  // neither its files nor its lock are left
  const auto names = EntryNames(home_);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReasonOf(names[0]), "end");
  EXPECT_EQ(ReadFile(home_.history() / names[0]), files::EncodePuzzle(board));
  EXPECT_EQ(keeper.error(), "");
}

// An idle moment over an unchanged board writes nothing: a write would fail here.
TEST_F(KeeperTest, UnchangedBoardIsNeverWrittenAgain) {
  board::Board board = BoardWith("AB");
  Keeper keeper(at_once_);
  keeper.BoardInUse(board);
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  DiskFullAfter(0);
  board.cursor.index = 2;  // a cursor move is no change of the cells
  for (int i = 0; i < 3; ++i) {
    keeper.IdleMoment();
    keeper.WaitForAutosave();
  }
  std::as_const(board).Cipher(1);  // nor is reading them
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_EQ(keeper.error(), "");
  board.Cipher(1) = "Q";
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  DiskFullAfter(std::nullopt);
  EXPECT_NE(keeper.error(), "");  // the changed board was written (and failed)
}

// Typing is not written key by key: the board goes to the autosave once it has stayed
// unchanged for the quiet time.
TEST_F(KeeperTest, AutosaveWaitsForTheBoardToRest) {
  board::Board board = BoardWith("AB");
  Keeper keeper(Quiet(1000));
  keeper.BoardInUse(board);
  keeper.IdleMoment();
  EXPECT_FALSE(Autosaved(keeper));
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
}

TEST_F(KeeperTest, EmptyBoardOrTheNewestEntryOnceMoreHasNoAutosave) {
  board::Board board = BoardWith("");
  Keeper keeper(at_once_);
  keeper.BoardInUse(board);
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_FALSE(Autosaved(keeper));
  board = BoardWith("AB");
  keeper.IdleMoment();
  keeper.WaitForAutosave();
  EXPECT_TRUE(Autosaved(keeper));
  keeper.BeforeLoss(board, "delete");
  board.Cipher(1).clear();
  board.Cipher(2).clear();
  keeper.IdleMoment();  // the board is empty now: the autosave goes
  keeper.WaitForAutosave();
  EXPECT_FALSE(Autosaved(keeper));
  EXPECT_EQ(EntryNames(home_).size(), 1u);
}

TEST_F(KeeperTest, NothingIsKeptBeforeTheTitleIsLeft) {
  board::Board title = BoardWith("CRYPTO");
  {
    Keeper keeper(at_once_);
    keeper.IdleMoment();
    keeper.ProgramEnds(title);
  }
  EXPECT_TRUE(EntryNames(home_).empty());
  EXPECT_TRUE(OtherNames(home_).empty());
}

TEST_F(KeeperTest, HistoryThatCannotBeHadIsOneErrorAndNothingElse) {
  fs::remove_all(home_.home());
  std::ofstream(home_.home()) << "a file where the folder should be";
  board::Board board = BoardWith("AB");
  Keeper keeper(at_once_);
  keeper.BoardInUse(board);
  keeper.IdleMoment();
  keeper.BeforeLoss(board, "delete");
  keeper.ProgramEnds(board);
  EXPECT_NE(keeper.error(), "");
  fs::remove(home_.home());
  fs::create_directory(home_.home());
}

// A signal ends the process: the autosave becomes the "end" entry on the way out, and
// the signal still ends the process.
TEST_F(KeeperTest, SignalTurnsTheAutosaveIntoTheEndEntry) {
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("EARLIER"), "delete", error)) << error;
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      board::Board board = BoardWith("SIG" + std::to_string(signal_number));
      Keeper keeper(at_once_);
      keeper.BoardInUse(board);
      keeper.IdleMoment();
      keeper.WaitForAutosave();
      board.Cipher(6) = "X";  // twice, so that the second file is the newer
      keeper.IdleMoment();
      keeper.WaitForAutosave();
      ::raise(signal_number);
      ::_exit(3);  // not reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
  }
  EXPECT_TRUE(OtherNames(home_).empty());
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  std::set<std::string> coded;
  const auto entries = folder->List();
  ASSERT_EQ(entries.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].reason, "end");
    std::string bytes;
    ASSERT_TRUE(folder->Read(entries[i].file_name, bytes, error));
    const board::Board board = files::BoardOfFile(bytes);
    coded.insert(board.Cipher(4) + board.Cipher(5) + board.Cipher(6));
  }
  EXPECT_EQ(coded, (std::set<std::string>{"15X", "1 X", "2 X"}));
  EXPECT_EQ(entries[3].reason, "delete");  // the signals' entries came after it
}

// The autosave waits for the moment a presenter would sleep: a key wait, or a second
// empty poll over the same picture.
class CountingHost : public view::Presenter {
 public:
  int idle_calls = 0, await_calls = 0;
  void KeyboardIdle(const platform::Screen&, platform::TypeAheadBuffer&) override { ++idle_calls; }
  void AwaitKey(const platform::Screen&, platform::TypeAheadBuffer& keys) override {
    ++await_calls;
    keys.Push(platform::CharacterKey('k'));
  }
  void Bell() override {}
  void Finish(const platform::Screen&) override {}
};

TEST_F(KeeperTest, HostAutosavesWherePresentersSleepAndOnlyThere) {
  board::Board board = BoardWith("AB");
  Keeper keeper(at_once_);
  keeper.BoardInUse(board);
  CountingHost inner;
  AutosavingHost host(inner, keeper);
  platform::Screen screen;
  platform::TypeAheadBuffer keys;
  host.KeyboardIdle(screen, keys);  // the first empty poll
  keeper.WaitForAutosave();
  EXPECT_FALSE(Autosaved(keeper));
  screen.SetPixel(0, 0, 3);  // the picture changed: not quiet yet
  host.KeyboardIdle(screen, keys);
  keeper.WaitForAutosave();
  EXPECT_FALSE(Autosaved(keeper));
  host.KeyboardIdle(screen, keys);  // nothing again, same picture: the presenter sleeps
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  board.Cipher(3) = "C";
  host.AwaitKey(screen, keys);
  keeper.WaitForAutosave();
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  EXPECT_EQ(inner.idle_calls, 3);
  EXPECT_EQ(inner.await_calls, 1);
}

// A presenter's host with a wait that has a limit: at each such wait either a key comes
// first (true) or the wait lasts until its limit (false).
class RestingHost : public view::Presenter {
 public:
  std::deque<bool> key_first;
  int timed_waits = 0, await_calls = 0;
  void KeyboardIdle(const platform::Screen&, platform::TypeAheadBuffer&) override {}
  void AwaitKey(const platform::Screen&, platform::TypeAheadBuffer& keys) override {
    ++await_calls;
    keys.Push(platform::CharacterKey('k'));
  }
  bool AwaitKeyUntil(const platform::Screen&, platform::TypeAheadBuffer& keys,
                     std::chrono::steady_clock::time_point deadline) override {
    ++timed_waits;
    const bool key = !key_first.empty() && key_first.front();
    if (!key_first.empty()) key_first.pop_front();
    if (key) {
      keys.Push(platform::CharacterKey('k'));
    } else {
      std::this_thread::sleep_until(deadline);
    }
    return true;
  }
  void Bell() override {}
  void Finish(const platform::Screen&) override {}
};

// A build without threads: the host waits out the rest, and the board is written on the
// program's own thread once it has rested; a host without such a wait has it written at
// once.
TEST_F(KeeperTest, WithoutAWriterThreadTheHostWaitsOutTheRest) {
  board::Board board = BoardWith("AB");
  KeeperOptions options = Quiet(40);
  options.writer_thread = false;
  Keeper keeper(options);
  keeper.BoardInUse(board);
  RestingHost inner;
  inner.key_first = {true, false};
  AutosavingHost host(inner, keeper);
  platform::Screen screen;
  platform::TypeAheadBuffer keys;

  host.AwaitKey(screen, keys);  // a key before the rest: nothing written yet
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_FALSE(Autosaved(keeper));
  EXPECT_TRUE(keeper.AutosaveDue());
  keys.Clear();
  host.AwaitKey(screen, keys);  // the cells unchanged: the same rest goes on, and passes
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  EXPECT_FALSE(keeper.AutosaveDue());
  EXPECT_EQ(inner.timed_waits, 2);
  EXPECT_EQ(inner.await_calls, 1);  // then the wait without a limit

  keys.Clear();
  host.AwaitKey(screen, keys);  // nothing changed: no wait with a limit at all
  EXPECT_EQ(inner.timed_waits, 2);
  EXPECT_EQ(inner.await_calls, 2);

  board.Cipher(3) = "C";
  CountingHost plain;
  AutosavingHost plain_host(plain, keeper);
  keys.Clear();
  plain_host.AwaitKey(screen, keys);
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  EXPECT_EQ(plain.await_calls, 1);

  board.Cipher(4) = "D";  // a poll over a quiet picture waits out the rest too
  inner.key_first = {false};
  keys.Clear();
  host.KeyboardIdle(screen, keys);
  host.KeyboardIdle(screen, keys);
  EXPECT_EQ(Autosaved(keeper), files::EncodePuzzle(board));
  EXPECT_EQ(inner.timed_waits, 3);

  keeper.ProgramEnds(board);
  const auto names = EntryNames(home_);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadFile(home_.history() / names[0]), files::EncodePuzzle(board));
  EXPECT_TRUE(OtherNames(home_).empty());
  EXPECT_EQ(keeper.error(), "");
}

}  // namespace
}  // namespace wordloom::history
