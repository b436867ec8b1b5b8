#include "history/entry_name.h"

#include <gtest/gtest.h>

#include <string>

namespace wordloom::history {
namespace {

struct NameCase {
  const char* label;
  std::int64_t seconds;
  long nanoseconds;
  const char* name;
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, NamesTheTimeInUtcAndReadsItBack) {
  char out[kEntryNameCapacity];
  const timespec when{static_cast<time_t>(GetParam().seconds), GetParam().nanoseconds};
  ASSERT_NE(FormatEntryName(out, sizeof out, when, 4242, 7, "end"), 0u);
  EXPECT_STREQ(out, GetParam().name);
  const auto parsed = ParseEntryName(out);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->seconds, GetParam().seconds);
  EXPECT_EQ(parsed->reason, "end");
}

INSTANTIATE_TEST_SUITE_P(
    Times, EntryNameTest,
    ::testing::Values(
        NameCase{"Epoch", 0, 0, "19700101-000000.000000-0000004242-0000000007-end.crp"},
        NameCase{"LeapDay", 1709210096, 123456789, "20240229-123456.123456-0000004242-0000000007-end.crp"},
        NameCase{"MarchAfterACenturyLeapYear", 951868800, 999, "20000301-000000.000000-0000004242-0000000007-end.crp"},
        NameCase{"LastSecondOfAYear", 1767225599, 999999999, "20251231-235959.999999-0000004242-0000000007-end.crp"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

TEST(EntryNameTest, ReasonWithANameIsEncodedAndReadBack) {
  EXPECT_EQ(EncodeReason("replaced \x90T.CRP"), "replaced%20%90T.CRP");
  EXPECT_EQ(EncodeReason("deleted A/B%C.CRP"), "deleted%20A%2FB%25C.CRP");
  char out[kEntryNameCapacity];
  ASSERT_NE(FormatEntryName(out, sizeof out, timespec{0, 0}, 1, 2, EncodeReason("deleted A/B%C.CRP")), 0u);
  EXPECT_EQ(ParseEntryName(out)->reason, "deleted A/B%C.CRP");
}

TEST(EntryNameTest, NamesSortFromTheOldestEntryToTheNewest) {
  char a[kEntryNameCapacity], b[kEntryNameCapacity], c[kEntryNameCapacity];
  FormatEntryName(a, sizeof a, timespec{999999999, 0}, 99999, 5, "end");
  FormatEntryName(b, sizeof b, timespec{1000000000, 0}, 1, 1, "delete");
  FormatEntryName(c, sizeof c, timespec{1000000000, 0}, 1, 2, "delete");
  EXPECT_LT(std::string(a), std::string(b));
  EXPECT_LT(std::string(b), std::string(c));
}

TEST(EntryNameTest, NameThatDoesNotFitIsRefused) {
  char out[60];
  EXPECT_EQ(FormatEntryName(out, sizeof out, timespec{0, 0}, 1, 1, std::string(20, 'r')), 0u);
}

TEST(EntryNameTest, OtherNamesAreNoEntries) {
  for (const char* name : {"autosave-12.crp", ".new-1-2", "19700101-000000.000000-0000004242-0000000007-end.txt",
                           "1970010x-000000.000000-0000004242-0000000007-end.crp", "ABC.CRP"})
    EXPECT_FALSE(ParseEntryName(name)) << name;
  EXPECT_EQ(ParseAutosaveName("autosave-4242.crp"), 4242);
  EXPECT_FALSE(ParseAutosaveName("autosave-.crp"));
  EXPECT_FALSE(ParseAutosaveName("autosave-12a.crp"));
  EXPECT_EQ(AutosaveName(77), "autosave-77.crp");
}

}  // namespace
}  // namespace wordloom::history
