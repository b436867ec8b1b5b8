/*
 * Checks that history entry names and autosave names survive being written and read back, and that
 * each parser refuses names of another form. An entry name carries a 12-digit place, a UTC date
 * and time, and a percent-encoded reason; a form without a place is still read. Formatting signals
 * refusal by returning 0, parsing by an empty result.
 */
#include "history/entry_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wordloom::history {
namespace {

struct NameCase {
  const char* label;
  std::uint64_t place;
  std::int64_t seconds;
  const char* name;
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, NamesThePlaceAndTheTimeInUtcAndReadsThemBack) {
  char out[kEntryNameCapacity];
  ASSERT_NE(FormatEntryName(out, sizeof out, GetParam().place, GetParam().seconds, "end"), 0u);
  EXPECT_STREQ(out, GetParam().name);
  const auto parsed = ParseEntryName(out);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->sequence, GetParam().place);
  EXPECT_EQ(parsed->seconds, GetParam().seconds);
  EXPECT_EQ(parsed->reason, "end");
}

// The times sit on calendar edges. For LeapDay, 1709210096 is midnight of 29 February 2024 plus
// 45296 seconds, which is 12:34:56.
INSTANTIATE_TEST_SUITE_P(
    Times, EntryNameTest,
    ::testing::Values(NameCase{"Epoch", 1, 0, "000000000001-19700101-000000-end.crp"},
                      NameCase{"LeapDay", 42, 1709210096, "000000000042-20240229-123456-end.crp"},
                      NameCase{"MarchAfterACenturyLeapYear", 7, 951868800, "000000000007-20000301-000000-end.crp"},
                      NameCase{"LastSecondOfAYear", kLastPlace, 1767225599, "999999999999-20251231-235959-end.crp"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

TEST(EntryNameTest, EarlierBuildsNamesStillParseWithoutAPlace) {
  // The fraction .123456 does not reach the seconds, and only the last .crp is taken off, so the
  // reason keeps its own .CRP.
  const auto parsed = ParseEntryName("20240229-123456.123456-0000004242-0000000007-replaced%20A.CRP.crp");
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->sequence);
  EXPECT_EQ(parsed->seconds, 1709210096);
  EXPECT_EQ(parsed->reason, "replaced A.CRP");
}

TEST(EntryNameTest, ReasonWithANameIsEncodedAndReadBack) {
  EXPECT_EQ(EncodeReason("replaced \x90T.CRP"), "replaced%20%90T.CRP");
  // A slash would split the file name into a path, and a bare percent sign would be taken for an
  // escape when read back.
  EXPECT_EQ(EncodeReason("deleted A/B%C.CRP"), "deleted%20A%2FB%25C.CRP");
  char out[kEntryNameCapacity];
  // The caller encodes the reason; encoding it again inside would bring it back with its escapes
  // still in place.
  ASSERT_NE(FormatEntryName(out, sizeof out, 3, 0, EncodeReason("deleted A/B%C.CRP")), 0u);
  EXPECT_EQ(ParseEntryName(out)->reason, "deleted A/B%C.CRP");
}

TEST(EntryNameTest, NameThatDoesNotFitOrAPlaceBeyondTwelveDigitsIsRefused) {
  char out[40];
  // This name needs 12+1+8+1+6+1+20+4 = 53 characters, more than the 40 available.
  EXPECT_EQ(FormatEntryName(out, sizeof out, 1, 0, std::string(20, 'r')), 0u);
  char room[kEntryNameCapacity];
  // The buffer has full capacity here, so the thirteenth digit alone causes the refusal.
  EXPECT_EQ(FormatEntryName(room, sizeof room, kLastPlace + 1, 0, "end"), 0u);
}

TEST(EntryNameTest, OtherNamesAreNoEntries) {
  // Several differ from a valid name in one detail: an x in the date, month 13, an 11-digit place,
  // or no dash before the reason.
  for (const char* name :
       {"autosave-12.crp", ".new-1-2", ".sequence", ".lock", "19700101-000000.000000-0000004242-0000000007-end.txt",
        "1970010x-000000.000000-0000004242-0000000007-end.crp", "ABC.CRP", "000000000001-19701301-000000-end.crp",
        "00000000001-19700101-000000-end.crp", "000000000001-19700101-000000end.crp"})
    EXPECT_FALSE(ParseEntryName(name)) << name;
}

TEST(AutosaveNameTest, IdsNeverRepeatAndNameTheirThreeFiles) {
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) ids.insert(NewAutosaveId());
  EXPECT_EQ(ids.size(), 100u);
  const std::string id = *ids.begin();
  // Two groups of 16 joined by a dash: 16 + 1 + 16.
  EXPECT_EQ(id.size(), 33u);
  EXPECT_EQ(AutosaveFileName(id, AutosaveFile::kLock), "autosave-" + id + ".lock");
  for (const AutosaveFile file : {AutosaveFile::kLock, AutosaveFile::kFirst, AutosaveFile::kSecond}) {
    const auto parsed = ParseAutosaveName(AutosaveFileName(id, file));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id, id);
    EXPECT_EQ(parsed->file, file);
    // Neither of the other parsers may claim an autosave name, or a file would be handled as the
    // wrong kind.
    EXPECT_FALSE(ParseEntryName(AutosaveFileName(id, file)));
    EXPECT_FALSE(ParseOldAutosaveName(AutosaveFileName(id, file)));
  }
  EXPECT_EQ(AutosaveFileName("0123456789abcdef-fedcba9876543210", AutosaveFile::kSecond),
            "autosave-0123456789abcdef-fedcba9876543210.2.crp");
  EXPECT_FALSE(ParseAutosaveName("autosave-0123456789abcdef-fedcba9876543210.3.crp"));
  EXPECT_FALSE(ParseAutosaveName("autosave-0123456789ABCDEF-fedcba9876543210.lock"));
}

TEST(AutosaveNameTest, EarlierBuildsAutosaveNamesGiveTheirPid) {
  EXPECT_EQ(ParseOldAutosaveName("autosave-4242.crp"), 4242);
  EXPECT_FALSE(ParseOldAutosaveName("autosave-.crp"));
  EXPECT_FALSE(ParseOldAutosaveName("autosave-12a.crp"));
  EXPECT_FALSE(ParseAutosaveName("autosave-4242.crp"));
}

}  // namespace
}  // namespace wordloom::history
