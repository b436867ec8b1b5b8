#include "solver/language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "solver/table_file.h"

namespace wordloom::solver {
namespace {

// A language table of one word, "a", laid out by hand as the generator lays out its
// files: "WLNG", version 8, the body's offset, the header's text padded with NULs to a
// multiple of 8, then the body (counts and the pairs' id width, arrays each aligned to its
// item size, the pool). With a pair entry, the table holds the pair "a a" with that entry.
class TinyTable {
 public:
  explicit TinyTable(std::string text = kGoodText, std::uint32_t quotation_count = 1,
                     std::uint32_t pair_id_bits = 18, std::optional<std::uint32_t> pair_entry = std::nullopt,
                     std::uint32_t word_count = 1)
      : text_(std::move(text)),
        quotation_count_(quotation_count),
        pair_id_bits_(pair_id_bits),
        pair_entry_(pair_entry),
        word_count_(word_count) {}
  static constexpr const char* kGoodText =
      "generator sha256 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n"
      "package wamerican 2020.12.07-2\n"
      "checksum sha256 fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210\n";

  // The file's bytes, 8-aligned; `version` and `body_offset` (0: where the text ends,
  // rounded up to 8) as given.
  std::span<const std::byte> Bytes(std::uint32_t version = 8, std::uint32_t body_offset = 0) {
    std::string file = "WLNG";
    const std::uint32_t offset = body_offset ? body_offset
                                             : static_cast<std::uint32_t>((12 + text_.size() + 7) / 8 * 8);
    Append(file, version);
    Append(file, offset);
    file += text_;
    file.resize(std::max<std::size_t>(file.size(), offset), '\0');
    file.resize(offset, '\0');
    file += Body();
    storage_.assign((file.size() + 7) / 8, 0);
    std::memcpy(storage_.data(), file.data(), file.size());
    return std::as_bytes(std::span(storage_)).first(file.size());
  }

 private:
  template <typename T>
  static void Append(std::string& out, T value, std::size_t count = 1) {
    for (std::size_t i = 0; i < count; ++i) out.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  std::string Body() const {
    std::string body;
    const std::uint32_t pairs = pair_entry_ ? 1 : 0;
    // words, pool bytes, pairs, triples, the pairs' id bits
    for (std::uint32_t count : {word_count_, 1u, pairs, 0u, pair_id_bits_}) Append(body, count);
    Append<std::uint32_t>(body, 0);
    Append<std::uint32_t>(body, 1);  // word offsets
    Append<float>(body, -1.0f);      // word log p
    Append<float>(body, -2.0f);      // name log p
    Append<std::uint32_t>(body, 0);  // by pattern
    Append<std::uint32_t>(body, 0);  // pair starts
    Append<std::uint32_t>(body, pairs);
    if (pair_entry_) Append<std::uint32_t>(body, *pair_entry_);
    Append<float>(body, -0.5f);                           // pair miss
    Append<float>(body, 0.25f);                           // start bonus
    Append<float>(body, -0.25f);                          // end bonus
    Append<float>(body, -3.0f, 26);                       // initials
    Append<float>(body, -3.0f, 26);                       // abbreviations
    Append<std::uint16_t>(body, 256, 27 * 27 * 27 * 27);  // four-grams
    body += 'a';                                          // pool
    body += '\0';                                         // word flags: not a real word
    body.resize((body.size() + 3) / 4 * 4, '\0');
    Append<std::uint32_t>(body, 2);  // accent bytes
    Append<std::uint32_t>(body, 0);
    Append<std::uint32_t>(body, 2);  // accent offsets
    body += "\xc3\xa1";              // "a" with its accent
    body.resize((body.size() + 3) / 4 * 4, '\0');
    Append<float>(body, -4.0f, 26);  // letter shares
    Append<std::uint32_t>(body, quotation_count_);
    Append<std::uint32_t>(body, 4);
    body += std::string("a b\0", 4);  // one quotation
    Append<std::uint32_t>(body, 1);   // patterns
    Append<std::uint32_t>(body, 1);   // their bytes
    Append<float>(body, -9.0f);       // an unseen pattern
    Append<std::uint32_t>(body, 0);
    Append<std::uint32_t>(body, 1);  // pattern offsets
    Append<float>(body, -0.5f);      // pattern log p
    body += 'A';                     // the pattern pool, the last byte
    return body;
  }
  std::string text_;
  std::uint32_t quotation_count_;
  std::uint32_t pair_id_bits_;
  std::optional<std::uint32_t> pair_entry_;
  std::uint32_t word_count_;
  std::vector<std::uint64_t> storage_;
};

TEST(LanguageTable, ReadsATableWithItsHeader) {
  TinyTable table;
  std::string error;
  const auto language = Language::FromBytes(table.Bytes(), error);
  ASSERT_TRUE(language) << error;
  EXPECT_EQ(language->WordCount(), 1u);
  EXPECT_EQ(language->Find("a"), WordId{0});
  EXPECT_EQ(language->WordLogProbability(0), -1.0);
  EXPECT_EQ(language->StartBonus(0), 0.25);
  EXPECT_FALSE(language->IsRealWord(0));
  EXPECT_EQ(language->Accented(0), "\xc3\xa1");
  EXPECT_EQ(language->LetterShareLogProbability('q'), -4.0);
  ASSERT_EQ(language->Quotations().size(), 1u);
  EXPECT_EQ(language->Quotations()[0], "a b");
  EXPECT_EQ(language->PatternLogProbability("A"), -0.5);
  EXPECT_EQ(language->PatternLogProbability("AB"), -9.0);
  EXPECT_FALSE(language->FindPatternLogProbability("AB"));
}

TEST(LanguageTable, RefusesQuotationsThatDisagreeWithTheirCount) {
  for (const std::uint32_t count : {0u, 2u}) {
    TinyTable table(TinyTable::kGoodText, count);
    std::string error;
    EXPECT_FALSE(Language::FromBytes(table.Bytes(), error)) << count;
    EXPECT_EQ(error, "language table's quotations are damaged");
  }
}

TEST(LanguageTable, RefusesAnotherVersionOrADamagedHeader) {
  const std::string generator =
      "generator sha256 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";
  const std::string checksum = "checksum sha256 fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210\n";
  const struct {
    const char* name;
    std::string text;
    std::uint32_t version;
    std::uint32_t body_offset;
  } cases[] = {
      {"version 4", TinyTable::kGoodText, 4, 0},
      {"version 5", TinyTable::kGoodText, 5, 0},
      {"version 6", TinyTable::kGoodText, 6, 0},
      {"version 7", TinyTable::kGoodText, 7, 0},
      {"a body offset out of line", TinyTable::kGoodText, 8, 204},
      {"a body offset past the end", TinyTable::kGoodText, 8, 1u << 24},
      {"a body offset inside the prefix", TinyTable::kGoodText, 8, 8},
      {"no checksum", generator + "package wamerican 2020.12.07-2\n", 8, 0},
      {"no generator", "package wamerican 2020.12.07-2\n" + checksum, 8, 0},
      {"a short checksum", generator + "checksum sha256 fedcba98\n", 8, 0},
      {"a line after the checksum", generator + checksum + "package wamerican 1\n", 8, 0},
      {"a package without a version", generator + "package wamerican\n" + checksum, 8, 0},
      {"an unknown line", generator + "made on tuesday\n" + checksum, 8, 0},
      {"no line end before the padding", generator + checksum.substr(0, checksum.size() - 1), 8, 0},
      {"a control character", generator + "package wamerican 1\t2\n" + checksum, 8, 0},
      {"bytes in the padding", generator + checksum + std::string("\0x", 2), 8, 0},
  };
  for (const auto& c : cases) {
    TinyTable table(c.text);
    std::string error;
    EXPECT_FALSE(Language::FromBytes(table.Bytes(c.version, c.body_offset), error)) << c.name;
    EXPECT_NE(error, "") << c.name;
  }
}

TEST(LanguageTable, ReadsAPairsBonusInTheIdWidthItsTableGives) {
  // The pair "a a" with a bonus of 1.5 nats, coded as (1.5 + 12) * 2^code_bits / 32 below
  // the second word's id (0): 14 code bits under 18-bit ids, 13 under 19-bit ones.
  const struct {
    std::uint32_t id_bits;
    std::uint32_t entry;
  } cases[] = {{18, 6912}, {19, 3456}, {20, 1728}};
  for (const auto& c : cases) {
    TinyTable table(TinyTable::kGoodText, 1, c.id_bits, c.entry);
    std::string error;
    const auto language = Language::FromBytes(table.Bytes(), error);
    ASSERT_TRUE(language) << c.id_bits << ": " << error;
    EXPECT_EQ(language->PairBonus(0, 0), 1.5) << c.id_bits;
  }
}

TEST(LanguageTable, RefusesAnIdWidthOutOfRangeOrMoreWordsThanItHolds) {
  for (const std::uint32_t bits : {0u, 15u, 21u, 32u}) {
    TinyTable table(TinyTable::kGoodText, 1, bits);
    std::string error;
    EXPECT_FALSE(Language::FromBytes(table.Bytes(), error)) << bits;
    EXPECT_EQ(error, "language table is damaged") << bits;
  }
  TinyTable crowded(TinyTable::kGoodText, 1, 16, std::nullopt, (1u << 16) + 1);
  std::string error;
  EXPECT_FALSE(Language::FromBytes(crowded.Bytes(), error));
  EXPECT_EQ(error, "language table has too many words");
}

TEST(LanguageTable, RefusesATableCutShort) {
  TinyTable table;
  const auto bytes = table.Bytes();
  for (const std::size_t size : {std::size_t{0}, std::size_t{11}, std::size_t{200}, bytes.size() - 1}) {
    std::string error;
    EXPECT_FALSE(Language::FromBytes(bytes.first(size), error)) << size;
  }
}

TEST(LanguageTable, MapsTheBuiltTableAndSaysWhenAFileIsMissing) {
  std::string error;
  const auto bytes = MapFile(WORDLOOM_LANGUAGE_TABLE, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes->data()) % 4096, 0u);
  EXPECT_TRUE(Language::FromBytes(*bytes, error)) << error;
  EXPECT_FALSE(Language::FromBytes(bytes->first(bytes->size() / 2), error));
  EXPECT_FALSE(MapFile(std::string(WORDLOOM_LANGUAGE_TABLE) + ".none", error));
  EXPECT_EQ(error, "missing");
  EXPECT_FALSE(MapFile("/", error));
}

WordId Id(const Language& english, std::string_view word) {
  const auto id = english.Find(word);
  EXPECT_TRUE(id) << word;
  return id.value_or(0);
}

TEST(Language, KnowsWhichWordsOpenAndWhichCloseAPartOfAText) {
  const Language& english = EnglishLanguage();
  // "the" begins clauses and hardly ever ends one; "it" often ends them.
  EXPECT_GT(english.StartBonus(Id(english, "the")), 0.0);
  EXPECT_LT(english.EndBonus(Id(english, "the")), 0.0);
  EXPECT_GT(english.EndBonus(Id(english, "it")), english.EndBonus(Id(english, "the")));
}

TEST(Language, WordPairsFavourTheWordsThatGoTogether) {
  const Language& english = EnglishLanguage();
  const auto pair = [&](std::string_view a, std::string_view b) {
    return english.PairBonus(Id(english, a), Id(english, b));
  };
  // The pairs behind the solver's hardest choices: one letter between two common words.
  EXPECT_GT(pair("else's", "life"), pair("else's", "like"));
  EXPECT_GT(pair("united", "states"), pair("united", "stated"));
  EXPECT_GT(pair("of", "the"), 0.0);
  // A pair no source holds costs something, however common its words are alone.
  EXPECT_LT(pair("the", "of"), 0.0);
}

TEST(Language, WordTriplesAddWhatThePairDoesNotTell) {
  const Language& english = EnglishLanguage();
  const auto triple = [&](std::string_view a, std::string_view b, std::string_view c) {
    return english.TripleBonus(Id(english, a), Id(english, b), Id(english, c));
  };
  // "the looks on (their faces)" against "the books on": the pair "looks on" alone is rare.
  EXPECT_GT(triple("the", "looks", "on"), 0.5);
  EXPECT_GT(triple("a", "maze", "of"), 0.0);
  EXPECT_EQ(triple("aardvark", "zebra", "tuesday"), 0.0);
}

TEST(Language, InitialsOfNamesFollowTheNamesOfPeople) {
  const Language& english = EnglishLanguage();
  // J (John, James) signs many quotations, X and Q hardly any.
  EXPECT_GT(english.InitialLogProbability('j'), english.InitialLogProbability('x'));
  EXPECT_GT(english.InitialLogProbability('J'), english.InitialLogProbability('q'));
  EXPECT_LT(english.InitialLogProbability('j'), 0.0);
}

}  // namespace
}  // namespace wordloom::solver
