/*
 * Checks how ParseKeyScript turns text with tokens in angle brackets into an ordered list of
 * steps, keys or dumps, or into an error message. One table pairs single tokens with the exact Key
 * each must give, another pairs faulty scripts with words their message must contain. Two plain
 * tests cover what the tables do not: line ends, dumps and the ahead mark. The tests of good
 * scripts assert an empty error before they look at the steps.
 */
#include "presenters/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace wordloom::headless {
namespace {

using platform::Key;

// Keeps the keys in script order but drops the dumps and each key's ahead mark, so a test that
// cares about those reads the steps themselves.
std::vector<Key> Keys(const ParsedScript& parsed) {
  std::vector<Key> keys;
  for (const auto& step : parsed.steps) {
    if (const auto* key = std::get_if<ScriptKey>(&step)) keys.push_back(key->key);
  }
  return keys;
}

// The key is given as character, scan code and a flag that only CtrlBreak sets in this table. A
// key with a scan code has character 0 here: Ctrl with c is {3, 0, false}, Shift with F1 is {0,
// 84, false}.
struct TokenCase {
  const char* script;
  Key key;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << testing::Spelled(c.script); }

class KeyTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(KeyTokenTest, TypesThePcKey) {
  const auto parsed = ParseKeyScript(GetParam().script);
  ASSERT_EQ(parsed.error, "") << GetParam().script;
  // Exactly one key shows that the token was taken whole: é must not type a key for each of its
  // two UTF-8 bytes. The assertion also guards the [0] below.
  ASSERT_EQ(Keys(parsed).size(), 1u);
  EXPECT_EQ(Keys(parsed)[0], GetParam().key) << GetParam().script;
}

// Scan codes of the PC keyboard, from its documented code table.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyTokenTest,
    ::testing::Values(
        TokenCase{"a", {'a', 0, false}}, TokenCase{"<lt>", {'<', 0, false}}, TokenCase{"<Enter>", {13, 0, false}},
        TokenCase{"<Esc>", {27, 0, false}}, TokenCase{"<Tab>", {9, 0, false}}, TokenCase{"<Bksp>", {8, 0, false}},
        TokenCase{"<S-Tab>", {0, 15, false}}, TokenCase{"<Ins>", {0, 82, false}},
        TokenCase{"<Del>", {0, 83, false}}, TokenCase{"<Home>", {0, 71, false}},
        TokenCase{"<End>", {0, 79, false}}, TokenCase{"<PgUp>", {0, 73, false}},
        TokenCase{"<PgDn>", {0, 81, false}}, TokenCase{"<Up>", {0, 72, false}}, TokenCase{"<Down>", {0, 80, false}},
        TokenCase{"<Left>", {0, 75, false}}, TokenCase{"<Right>", {0, 77, false}},
        TokenCase{"<F1>", {0, 59, false}}, TokenCase{"<F7>", {0, 65, false}}, TokenCase{"<F10>", {0, 68, false}},
        TokenCase{"<F11>", {0, 133, false}}, TokenCase{"<F12>", {0, 134, false}},
        TokenCase{"<S-F1>", {0, 84, false}}, TokenCase{"<S-F12>", {0, 136, false}},
        TokenCase{"<C-F1>", {0, 94, false}}, TokenCase{"<C-F11>", {0, 137, false}},
        TokenCase{"<A-F1>", {0, 104, false}}, TokenCase{"<A-F10>", {0, 113, false}},
        TokenCase{"<A-F12>", {0, 140, false}}, TokenCase{"<C-a>", {1, 0, false}},
        TokenCase{"<C-c>", {3, 0, false}}, TokenCase{"<C-z>", {26, 0, false}}, TokenCase{"<A-q>", {0, 16, false}},
        TokenCase{"<A-a>", {0, 30, false}}, TokenCase{"<A-m>", {0, 50, false}}, TokenCase{"<A-z>", {0, 44, false}},
        TokenCase{"<A-1>", {0, 120, false}}, TokenCase{"<A-0>", {0, 129, false}},
        TokenCase{"<#65>", {65, 0, false}}, TokenCase{"<#200>", {200, 0, false}}, TokenCase{"<#0>", {0, 0, false}},
        TokenCase{"<CtrlBreak>", {0, 0, true}}, TokenCase{"é", {0x82, 0, false}}, TokenCase{"░", {0xB0, 0, false}},
        TokenCase{"ñ", {0xA4, 0, false}}),
    testing::PrintedName());

// Seven characters go in and four keys come out: LF and CR LF type nothing, while the blank after
// the first line end is kept. Enter needs its own token.
TEST(KeyScriptTest, PlainTextTypesEachCharacterAndLineEndsAreIgnored) {
  const auto parsed = ParseKeyScript("ab\n c\r\n");
  ASSERT_EQ(parsed.error, "");
  const auto keys = Keys(parsed);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].character, 'a');
  EXPECT_EQ(keys[1].character, 'b');
  EXPECT_EQ(keys[2].character, ' ');
  EXPECT_EQ(keys[3].character, 'c');
}

TEST(KeyScriptTest, AheadMarksOnlyTheNextKeyAndDumpIsAStep) {
  const auto parsed = ParseKeyScript("x<ahead>y<dump>z");
  ASSERT_EQ(parsed.error, "");
  // Four steps, not five: the ahead token makes no step of its own but marks y. That z is unmarked
  // shows y used the mark up.
  ASSERT_EQ(parsed.steps.size(), 4u);
  EXPECT_FALSE(std::get<ScriptKey>(parsed.steps[0]).ahead);
  EXPECT_TRUE(std::get<ScriptKey>(parsed.steps[1]).ahead);
  EXPECT_TRUE(std::holds_alternative<ScriptDump>(parsed.steps[2]));
  EXPECT_FALSE(std::get<ScriptKey>(parsed.steps[3]).ahead);
}

struct BadCase {
  const char* script;
  const char* named;  // what the message must name
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << testing::Spelled(c.script); }

class BadScriptTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScriptTest, IsRefusedNamingTheToken) {
  const auto parsed = ParseKeyScript(GetParam().script);
  // An accepted script fails here too, since its empty error contains none of the expected words.
  EXPECT_NE(parsed.error.find(GetParam().named), std::string::npos)
      << "script " << GetParam().script << " gave: " << parsed.error;
}

// Several cases sit just past a limit: F0 and F13 around the twelve function keys, #256 above one
// byte. The ahead mark needs a key after it, so neither the end of the script nor a dump will do,
// and \xC3 is a UTF-8 lead byte without its second byte.
INSTANTIATE_TEST_SUITE_P(Bad, BadScriptTest,
                         ::testing::Values(BadCase{"ab<Bogus>", "<Bogus>"}, BadCase{"<F13>", "<F13>"},
                                           BadCase{"<F0>", "<F0>"}, BadCase{"<#256>", "<#256>"},
                                           BadCase{"<#-1>", "<#-1>"}, BadCase{"<#>", "<#>"},
                                           BadCase{"<C-1>", "<C-1>"}, BadCase{"<A-!>", "<A-!>"},
                                           BadCase{"<X-F1>", "<X-F1>"}, BadCase{"abc<Enter", "<Enter"},
                                           BadCase{"x<ahead>", "<ahead>"}, BadCase{"<ahead><dump>", "<dump>"},
                                           BadCase{"€", "€"}, BadCase{"\xC3", "UTF-8"}),
                         testing::PrintedName());

}  // namespace
}  // namespace wordloom::headless
