/*
 * Checks the store that keeps a puzzle's plain text in a file found by its coded text, and the
 * letter key worked out from such a pair. KeepPlainText writes the entry; KeptPlainText and
 * KeptEntryOf read it back, and KeptTrueKey goes from board cells to the entry and on to the key.
 * Each test that touches the disk first makes a scratch state folder and looks for the files under
 * wordloom/keys in it. Several tests then alter the entry or its folder directly, to see what the
 * store accepts, replaces or refuses.
 */
#include "puzzles/key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "history/state_home.h"
#include "hostfs/host_files.h"

namespace wordloom::puzzles {
namespace {

// Lays out text that is expected to fit. An ASSERT cannot be used in a function that returns a
// value, so a failure is recorded and default cells are returned.
TextCells Cells(std::string_view text) {
  std::string error;
  auto cells = LayOut(text, error);
  EXPECT_TRUE(cells) << error;
  return cells.value_or(TextCells{});
}

// Finds the entry without the tests knowing how its file name is made. It also checks that the
// folder holds exactly one file, so a leftover beside the entry fails the test; with none it
// returns an empty path.
std::filesystem::path OnlyEntry(const std::filesystem::path& keys) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(keys)) entries.push_back(entry.path());
  EXPECT_EQ(entries.size(), 1u);
  return entries.empty() ? std::filesystem::path() : entries.front();
}

TEST(KeyStore, KeptPlainTextIsFoundByItsCodedText) {
  testing::ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(KeepPlainText("QEB ZXQ", "The cat", error)) << error;
  EXPECT_EQ(KeptPlainText("QEB ZXQ"), std::optional<std::string>("The cat"));
  // One differing letter is enough for the entry not to be found.
  EXPECT_FALSE(KeptPlainText("QEB ZXR"));
}

TEST(KeyStore, EntryIsReadableTextInThePrivateKeysFolder) {
  testing::ScratchStateHome home;
  std::string error;
  // 0x82 is é in code page 437. The literal is split because a hex escape would otherwise take the
  // following a as another digit.
  ASSERT_TRUE(KeepPlainText("\x82T\x82",
                            "\x82"
                            "a\x82",
                            error))
      << error;
  const auto keys = home.home() / "wordloom" / "keys";
  struct stat info {};
  ASSERT_EQ(::stat(keys.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const auto entry = OnlyEntry(keys);
  std::ifstream in(entry, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // On disk the text is UTF-8, so é is the two bytes C3 A9. Reading the entry back turns them into
  // the single byte 0x82 again.
  EXPECT_EQ(text,
            "coded: \xc3\xa9T\xc3\xa9\nplain: \xc3\xa9"
            "a\xc3\xa9\n");
  EXPECT_EQ(KeptPlainText("\x82T\x82"), std::optional<std::string>("\x82"
                                                                   "a\x82"));
}

TEST(KeyStore, TheLanguageIsKeptOnAThirdLineAndEarlierEntriesHaveNone) {
  testing::ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(KeepPlainText("QEB ZXQ", "die katze", error, "de")) << error;
  const auto keys = home.home() / "wordloom" / "keys";
  std::ifstream in(OnlyEntry(keys), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "coded: QEB ZXQ\nplain: die katze\nlanguage: de\n");
  auto kept = KeptEntryOf("QEB ZXQ");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->plain_text, "die katze");
  EXPECT_EQ(kept->language, "de");
  EXPECT_EQ(KeptPlainText("QEB ZXQ"), std::optional<std::string>("die katze"));

  // An entry of two lines (no language kept) still reads; a damaged third line does not.
  const struct {
    // Whether an entry with these bytes may be read. A third line has to start with "language: ",
    // end with a line end and be the last one.
    std::string_view bytes;
    bool reads;
  } cases[] = {
      {"coded: QEB ZXQ\nplain: the cat\n", true},
      {"coded: QEB ZXQ\nplain: the cat\nlanguage: en\n", true},
      {"coded: QEB ZXQ\nplain: the cat\nlanguage: en", false},
      {"coded: QEB ZXQ\nplain: the cat\nlang: en\n", false},
      {"coded: QEB ZXQ\nplain: the cat\nlanguage: en\nmore\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are written
    // and the file is closed before the entry is read.
    std::ofstream(OnlyEntry(keys), std::ios::binary | std::ios::trunc) << c.bytes;
    kept = KeptEntryOf("QEB ZXQ");
    EXPECT_EQ(kept.has_value(), c.reads);
    if (kept) {
      EXPECT_EQ(kept->plain_text, "the cat");
    }
  }
  std::ofstream(OnlyEntry(keys), std::ios::binary | std::ios::trunc) << "coded: QEB ZXQ\nplain: the cat\n";
  EXPECT_EQ(KeptEntryOf("QEB ZXQ")->language, "");
}

// The file name alone does not decide: the coded text inside the entry must be the one asked for.
TEST(KeyStore, AnEntryForAnotherCodedTextIsNotTaken) {
  testing::ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(KeepPlainText("QEB", "the", error)) << error;
  const auto entry = OnlyEntry(home.home() / "wordloom" / "keys");
  // Same file name, other coded text inside: as two texts with one hash would be.
  std::ofstream(entry, std::ios::binary | std::ios::trunc) << "coded: QEC\nplain: the\n";
  EXPECT_FALSE(KeptPlainText("QEB"));
  // The coded text is right this time, but the last line end is missing, which marks an entry that
  // was not written to its end.
  std::ofstream(entry, std::ios::binary | std::ios::trunc) << "coded: QEB\nplain: the";
  EXPECT_FALSE(KeptPlainText("QEB")) << "a cut-off entry";
}

TEST(KeyStore, WithoutAStateFolderNothingIsKept) {
  testing::ScratchStateHome home;
  // The state folder's path names an ordinary file, so no folder can be made below it, and
  // KeepPlainText must report that.
  const auto file = home.home() / "a-file";
  std::ofstream(file) << "x";
  ::setenv("XDG_STATE_HOME", file.c_str(), 1);
  std::string error;
  EXPECT_FALSE(KeepPlainText("QEB", "the", error));
  EXPECT_FALSE(error.empty());
}

// A link planted at an entry's name never receives the plain text: the entry takes the
// link's place, readable by this user alone, and the folder is made private again.
TEST(KeyStore, APlantedLinkNeverReceivesThePlainText) {
  testing::ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(KeepPlainText("QEB", "the", error)) << error;
  const auto keys = home.home() / "wordloom" / "keys";
  const auto entry = OnlyEntry(keys);
  const auto bait = home.home() / "bait";
  std::ofstream(bait) << "mine";
  std::filesystem::remove(entry);
  std::filesystem::create_symlink(bait, entry);
  // Opens the folder to others on purpose, so that the check for 0700 at the end shows that the
  // store closed it again.
  ASSERT_EQ(::chmod(keys.c_str(), 0755), 0);
  ASSERT_TRUE(KeepPlainText("QEB", "the", error)) << error;
  std::ifstream in(bait);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "mine");
  struct stat info {};
  // lstat describes the name itself. With stat, a link left in place would pass for the regular
  // file it points to.
  ASSERT_EQ(::lstat(entry.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(keys.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(KeptPlainText("QEB"), std::optional<std::string>("the"));
}

// A full disk (the process-wide fault seam of the file module) costs the new entry only:
// the one kept before stays whole, and nothing half-written is left.
TEST(KeyStore, AFullDiskKeepsTheOldEntryWhole) {
  testing::ScratchStateHome home;
  std::string error;
  ASSERT_TRUE(KeepPlainText("QEB", "the", error)) << error;
  // Both calls use the same coded text, so the second aims at the entry already there; "THE"
  // against "the" shows which version survived.
  hostfs::SetWriteFaultForTesting(hostfs::WriteFault{10, ENOSPC});
  const bool kept = KeepPlainText("QEB", "THE", error);
  // The fault holds for the whole process, so it is taken away before any check and before later
  // tests write files.
  hostfs::SetWriteFaultForTesting(std::nullopt);
  EXPECT_FALSE(kept);
  EXPECT_NE(error.find(": the disk is full (DISK FULL 61)"), std::string::npos) << error;
  // Called for its count alone: a half-written file left beside the entry would make two.
  OnlyEntry(home.home() / "wordloom" / "keys");
  EXPECT_EQ(KeptPlainText("QEB"), std::optional<std::string>("the"));
}

TEST(KeyStore, AKeysFolderThatIsALinkIsNotWrittenThrough) {
  testing::ScratchStateHome home;
  const auto elsewhere = home.home() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(home.home() / "wordloom");
  // The keys folder itself is the link here, and it leads to a real, writable folder. Following it
  // would work, so the refusal has to come from the store.
  std::filesystem::create_directory_symlink(elsewhere, home.home() / "wordloom" / "keys");
  std::string error;
  EXPECT_FALSE(KeepPlainText("QEB", "the", error));
  EXPECT_NE(error, "");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(KeyOfTexts, PairsCodedLettersWithPlainOnesWhateverTheirCase) {
  const auto key = KeyOfTexts("QEB ZXQ, QEB.", "The cat, the.");
  ASSERT_TRUE(key);
  // Indexed by coded letter, with small plain letters as values. Letters that do not occur in the
  // coded text stay 0.
  std::array<char, 26> expected{};
  expected['Q' - 'A'] = 't';
  expected['E' - 'A'] = 'h';
  expected['B' - 'A'] = 'e';
  expected['Z' - 'A'] = 'c';
  expected['X' - 'A'] = 'a';
  EXPECT_EQ(key->plain, expected);
}

// The two texts match in length and punctuation, but X stands over s in the first word and over a
// in the second.
TEST(KeyOfTexts, RefusesACodedLetterWithTwoPlainOnes) { EXPECT_FALSE(KeyOfTexts("QEB'X ZXQ", "the's cat")); }

// The texts must agree cell for cell outside the letters. Refused here are a different length, a
// different mark in the same place, and a digit opposite a coded letter.
TEST(KeyOfTexts, RefusesTextsThatDifferButForLetters) {
  EXPECT_FALSE(KeyOfTexts("QEB", "the cat"));
  EXPECT_FALSE(KeyOfTexts("QEB!", "the?"));
  EXPECT_FALSE(KeyOfTexts("QEB", "t3e"));
}

TEST(KeptTrueKey, FromTheBoardsCipherCells) {
  testing::ScratchStateHome home;
  std::string error;
  const TextCells coded = Cells("QEB ZXQ");
  // The entry is kept under the text read from the cells, the same form in which KeptTrueKey has
  // to look it up.
  ASSERT_TRUE(KeepPlainText(TextOfCells(coded), "the cat", error)) << error;
  const auto key = KeptTrueKey(coded);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->plain['Q' - 'A'], 't');
  EXPECT_EQ(key->plain['X' - 'A'], 'a');
  EXPECT_EQ(key->plain['A' - 'A'], 0);
  EXPECT_FALSE(KeptTrueKey(Cells("QEB ZXR")));
  EXPECT_EQ(key->language, "") << "none kept";
}

TEST(KeptTrueKey, WithTheLanguageKeptBesideIt) {
  testing::ScratchStateHome home;
  std::string error;
  const TextCells coded = Cells("QEB ZXQ");
  ASSERT_TRUE(KeepPlainText(TextOfCells(coded), "die tod", error, "de")) << error;
  const auto key = KeptTrueKey(coded);
  ASSERT_TRUE(key);
  // "ZXQ" stands over "tod", so Z is t; Q is d in both words, which keeps the pair free of
  // contradictions.
  EXPECT_EQ(key->plain['Z' - 'A'], 't');
  EXPECT_EQ(key->language, "de");
}

}  // namespace
}  // namespace wordloom::puzzles
