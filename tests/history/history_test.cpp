#include "history/history.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "files/puzzle_file.h"
#include "history/entry_name.h"
#include "history/keeper.h"
#include "history/state_home.h"

namespace wordloom::history {
namespace {

namespace fs = std::filesystem;
using testing::ScratchStateHome;

board::Board BoardWith(std::string_view coded, std::string_view guesses = "") {
  board::Board board;
  for (int i = 1; i <= board::kCells; ++i) {
    board.Cipher(i) = " ";
    board.Answer(i) = " ";
  }
  for (std::size_t i = 0; i < coded.size(); ++i) board.Cipher(static_cast<int>(i) + 1) = std::string(1, coded[i]);
  for (std::size_t i = 0; i < guesses.size(); ++i) board.Answer(static_cast<int>(i) + 1) = std::string(1, guesses[i]);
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

std::string ReasonOf(const std::string& name) { return ParseEntryName(name)->reason; }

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
  EXPECT_EQ(home.Names(), names);  // no temporary file left
}

TEST(RecordEntryTest, EmptyBoardIsNeverAnEntry) {
  ScratchStateHome home;
  board::Board board;  // every cell empty
  for (int i = 1; i <= board::kCells; i += 2) board.Cipher(i) = " ";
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
  EXPECT_EQ(home.Names().size(), names.size());  // no temporary file left
  std::set<std::string> boards;
  for (const auto& name : names) {
    const std::string bytes = ReadFile(home.history() / name);
    EXPECT_EQ(bytes.size(), 1200u) << name;
    boards.insert(bytes);
  }
  EXPECT_EQ(boards.size(), names.size());
}

// ==== The listing ====

TEST(HistoryFolderTest, ListsOtherProgramsAutosavesFirstThenEntriesNewestFirst) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  ASSERT_TRUE(RecordEntry(BoardWith("BB"), "end", error));
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  std::ofstream(home.history() / "autosave-999999.crp", std::ios::binary) << files::EncodePuzzle(BoardWith("CC"));
  ASSERT_TRUE(folder->WriteAutosave(files::EncodePuzzle(BoardWith("DD")), error));  // our own: not listed
  const auto entries = folder->List();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].file_name, "autosave-999999.crp");
  EXPECT_EQ(entries[0].reason, "autosave");
  EXPECT_EQ(entries[1].reason, "end");
  EXPECT_EQ(entries[2].reason, "delete");
}

// A pid that no process has: a child that has ended and been waited for.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(HistoryFolderTest, AutosaveOfAProgramThatIsGoneBecomesAnEndEntry) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  auto folder = HistoryFolder::Open(error);
  ASSERT_TRUE(folder);
  const std::string gone = AutosaveName(GonePid());
  const std::string running = AutosaveName(::getppid());
  std::ofstream(home.history() / gone, std::ios::binary) << files::EncodePuzzle(BoardWith("KILLED"));
  std::ofstream(home.history() / running, std::ios::binary) << files::EncodePuzzle(BoardWith("RUNS"));
  folder->AdoptLeftoverAutosaves();
  EXPECT_FALSE(fs::exists(home.history() / gone));
  EXPECT_TRUE(fs::exists(home.history() / running));
  const auto names = EntryNames(home);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(ReasonOf(names[1]), "end");
  EXPECT_EQ(files::BoardOfFile(ReadFile(home.history() / names[1])).Cipher(1), "K");
}

TEST(HistoryFolderTest, AutosaveLeftWithTheNewestEntrysBoardIsDropped) {
  ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(RecordEntry(BoardWith("AA"), "delete", error));
  auto folder = HistoryFolder::Open(error);
  const std::string gone = AutosaveName(GonePid());
  std::ofstream(home.history() / gone, std::ios::binary) << files::EncodePuzzle(BoardWith("AA"));
  folder->AdoptLeftoverAutosaves();
  EXPECT_EQ(home.Names().size(), 1u);
}

// ==== The keeper ====

class KeeperTest : public ::testing::Test {
 protected:
  ScratchStateHome home_;
};

TEST_F(KeeperTest, AutosaveFollowsTheBoardAtIdleMomentsAndGoesAtTheEnd) {
  board::Board board = BoardWith("AB");
  Keeper keeper;
  keeper.BoardInUse(board);
  const fs::path autosave = home_.history() / AutosaveName(::getpid());
  EXPECT_FALSE(fs::exists(autosave));
  keeper.IdleMoment();
  EXPECT_EQ(ReadFile(autosave), files::EncodePuzzle(board));
  board.Cipher(3) = "C";
  EXPECT_NE(ReadFile(autosave), files::EncodePuzzle(board));  // only at the next idle moment
  keeper.IdleMoment();
  EXPECT_EQ(ReadFile(autosave), files::EncodePuzzle(board));
  EXPECT_TRUE(EntryNames(home_).empty());  // an autosave is no entry
  keeper.ProgramEnds(board);
  EXPECT_FALSE(fs::exists(autosave));
  const auto names = EntryNames(home_);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReasonOf(names[0]), "end");
  EXPECT_EQ(ReadFile(home_.history() / names[0]), files::EncodePuzzle(board));
  EXPECT_EQ(keeper.error(), "");
}

TEST_F(KeeperTest, EmptyBoardOrTheNewestEntryOnceMoreHasNoAutosave) {
  board::Board board = BoardWith("");
  Keeper keeper;
  keeper.BoardInUse(board);
  keeper.IdleMoment();
  EXPECT_TRUE(home_.Names().empty());
  board = BoardWith("AB");
  keeper.IdleMoment();
  keeper.BeforeLoss(board, "delete");
  board.Cipher(1).clear();
  board.Cipher(2).clear();
  keeper.IdleMoment();  // the board is empty now: the autosave goes
  EXPECT_EQ(home_.Names().size(), 1u);
}

TEST_F(KeeperTest, NothingIsKeptBeforeTheTitleIsLeft) {
  board::Board title = BoardWith("CRYPTO");
  Keeper keeper;
  keeper.IdleMoment();
  keeper.ProgramEnds(title);
  EXPECT_TRUE(home_.Names().empty());
}

TEST_F(KeeperTest, HistoryThatCannotBeHadIsOneErrorAndNothingElse) {
  fs::remove_all(home_.home());
  std::ofstream(home_.home()) << "a file where the folder should be";
  board::Board board = BoardWith("AB");
  Keeper keeper;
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
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      board::Board board = BoardWith("SIG" + std::to_string(signal_number));
      Keeper keeper;
      keeper.BoardInUse(board);
      keeper.IdleMoment();
      ::raise(signal_number);
      ::_exit(3);  // not reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_FALSE(fs::exists(home_.history() / AutosaveName(child)));
  }
  const auto names = EntryNames(home_);
  ASSERT_EQ(names.size(), 3u);
  std::set<std::string> coded;
  for (const auto& name : names) {
    EXPECT_EQ(ReasonOf(name), "end");
    const board::Board board = files::BoardOfFile(ReadFile(home_.history() / name));
    coded.insert(board.Cipher(4) + board.Cipher(5));
  }
  EXPECT_EQ(coded, (std::set<std::string>{"15", "1 ", "2 "}));
}

// The autosave waits for the moment a presenter would sleep: a key wait, or a second
// empty poll over the same picture.
class CountingHost : public platform::Host {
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
  Keeper keeper;
  keeper.BoardInUse(board);
  CountingHost inner;
  AutosavingHost host(inner, keeper);
  platform::Screen screen;
  platform::TypeAheadBuffer keys;
  const fs::path autosave = home_.history() / AutosaveName(::getpid());
  host.KeyboardIdle(screen, keys);  // the first empty poll
  EXPECT_FALSE(fs::exists(autosave));
  screen.SetPixel(0, 0, 3);  // the picture changed: not quiet yet
  host.KeyboardIdle(screen, keys);
  EXPECT_FALSE(fs::exists(autosave));
  host.KeyboardIdle(screen, keys);  // nothing again, same picture: the presenter sleeps
  EXPECT_EQ(ReadFile(autosave), files::EncodePuzzle(board));
  board.Cipher(3) = "C";
  host.AwaitKey(screen, keys);
  EXPECT_EQ(ReadFile(autosave), files::EncodePuzzle(board));
  EXPECT_EQ(inner.idle_calls, 3);
  EXPECT_EQ(inner.await_calls, 1);
}

}  // namespace
}  // namespace wordloom::history
