// The command line's option model: what each form of arguments asks for, the usage errors
// in the usual form, and which presenter shows the program.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/headless_run.h"

namespace wordloom::cli {
namespace {

// Passing nullptr registers no companion commands, so the tests that use this helper see the
// program's own options and FILE alone. The companion test calls ParseCommandLine itself with a
// callback in that place.
ParseOutcome Parse(const std::vector<std::string>& arguments) { return ParseCommandLine(arguments, nullptr); }

struct UsageErrorCase {
  std::vector<std::string> arguments;
  std::string message;  // the whole line on standard error
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// UsageErrorCase. The arguments are joined by one blank before they are spelled: {"a.crp",
// "--resume=2"} becomes a.crp --resume=2.
void PrintTo(const UsageErrorCase& c, std::ostream* out) {
  std::string line;
  for (const std::string& argument : c.arguments) line += (line.empty() ? "" : " ") + argument;
  *out << testing::Spelled(line);
}

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

// A usage error leaves `line` empty, so a caller has nothing to run, and carries the text to print
// instead. The message is compared whole, with its prefix, the pointer to --help and the newline,
// so any change of wording has to be made in the cases too.
TEST_P(UsageErrorTest, EndsWithStatusTwoAndOneLine) {
  const auto outcome = Parse(GetParam().arguments);
  EXPECT_FALSE(outcome.line);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_TRUE(outcome.message_is_error);
  EXPECT_EQ(outcome.message, GetParam().message);
}

// An unknown option is named without its value: --x=3 is reported as --x. Order matters for
// --resume: in "--resume a.crp" the word after the option draws the entry-number message, while
// "a.crp --resume" is a conflict with FILE. Entry numbers start at 1, so 0 and -1 get that same
// entry-number message. The --keys-file cases read the real file system: they need /dev/zero to
// exist and /nonexistent not to.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(
        UsageErrorCase{{"--x"}, "wordloom: unknown option --x; see --help\n"},
        UsageErrorCase{{"--x=3"}, "wordloom: unknown option --x; see --help\n"},
        UsageErrorCase{{"-q"}, "wordloom: unknown option -q; see --help\n"},
        UsageErrorCase{{"a.crp", "b.crp"}, "wordloom: unexpected argument b.crp; see --help\n"},
        UsageErrorCase{{"--resume", "a.crp"},
                       "wordloom: --resume takes an entry number, as in --resume=2, and no FILE; see --help\n"},
        UsageErrorCase{{"a.crp", "--resume"}, "wordloom: --resume and FILE cannot be used together; see --help\n"},
        UsageErrorCase{{"a.crp", "--resume=2"}, "wordloom: --resume and FILE cannot be used together; see --help\n"},
        UsageErrorCase{{"--resume=0"},
                       "wordloom: --resume takes an entry number, as in --resume=2, and no FILE; see --help\n"},
        UsageErrorCase{{"--resume=-1"},
                       "wordloom: --resume takes an entry number, as in --resume=2, and no FILE; see --help\n"},
        UsageErrorCase{{"--keys=<Nope>"}, "wordloom: bad key script: unknown key name <Nope>; see --help\n"},
        UsageErrorCase{{"--keys-file", "/nonexistent/keys"},
                       "wordloom: --keys-file: /nonexistent/keys: no such folder (PATH NOT FOUND 76); see --help\n"},
        // A stream without end stops at the bound, and a folder is no script.
        UsageErrorCase{{"--keys-file", "/dev/zero"},
                       "wordloom: --keys-file: /dev/zero: holds more than a key script (over 8 MiB) (FILE ERROR 7); "
                       "see --help\n"},
        UsageErrorCase{{"--keys-file", "/"},
                       "wordloom: --keys-file: /: is a folder, not a file (FILE ACCESS ERROR 75); see --help\n"},
        UsageErrorCase{{"--headless", "--terminal"}, "wordloom: --headless excludes --terminal; see --help\n"},
        UsageErrorCase{{"--keys=x", "--window"}, "wordloom: --keys excludes --window; see --help\n"},
        UsageErrorCase{{"--assist", "--no-assist"}, "wordloom: --assist excludes --no-assist; see --help\n"},
        UsageErrorCase{{"--history", "a.crp"}, "wordloom: FILE excludes --history; see --help\n"}),
    testing::PrintedName());

// Help and version also leave nothing to run, but they differ from a usage error in status 0 and
// in message_is_error being false for help.
TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  for (const char* flag : {"-h", "--help"}) {
    const auto help = Parse({flag});
    EXPECT_FALSE(help.line);
    EXPECT_EQ(help.status, 0);
    EXPECT_FALSE(help.message_is_error);
    // Only two fragments are looked for, so the rest of the help can be reworded freely; the whole
    // text is printed when one is absent.
    EXPECT_NE(help.message.find("Usage: wordloom"), std::string::npos) << help.message;
    EXPECT_NE(help.message.find("--resume[=N]"), std::string::npos) << help.message;
  }
  const auto version = Parse({"--version"});
  EXPECT_EQ(version.status, 0);
  // The macro must expand to a string literal, because the three pieces are joined by literal
  // concatenation.
  EXPECT_EQ(version.message, "wordloom " WORDLOOM_EXPECTED_VERSION "\n");
}

TEST(CommandLineTest, NoArgumentsLetThePresenterBeChosen) {
  const auto outcome = Parse({});
  // ASSERT rather than EXPECT, since the lines below dereference `line` and must not run when it
  // is empty.
  ASSERT_TRUE(outcome.line);
  EXPECT_EQ(outcome.line->presenter, PresenterRequest::kChoose);
  EXPECT_FALSE(outcome.line->puzzle_file);
  EXPECT_FALSE(outcome.line->history.resume);
  EXPECT_FALSE(outcome.line->history.list);
  // Assistance has three states: --assist gives kOn, --no-assist gives kOff, and silence gives
  // this one, which is neither.
  EXPECT_EQ(outcome.line->assist, AssistRequest::kWhereThereIsRoom);
}

TEST(CommandLineTest, AScriptBeginningWithADashWorksInTheEqualsForm) {
  // The equals form ties the script to its option although it starts with a dash. The value of
  // --dump may start with one even as a separate argument, so -shot is not taken for an option.
  const auto outcome = Parse({"--keys=-x<ahead>y", "--dump", "-shot"});
  ASSERT_TRUE(outcome.line) << outcome.message;
  EXPECT_EQ(outcome.line->presenter, PresenterRequest::kHeadless);
  // Three entries come from -x<ahead>y: the keys -, x and y. <ahead> is no entry of its own but
  // sets a flag on the key after it, which is why entry 2, the y, is the one checked for it.
  ASSERT_EQ(outcome.line->key_script.size(), 3u);
  // std::get throws when the entry holds another alternative, so this line also checks that the
  // entry is a key.
  EXPECT_EQ(std::get<headless::ScriptKey>(outcome.line->key_script[0]).key, platform::CharacterKey('-'));
  EXPECT_TRUE(std::get<headless::ScriptKey>(outcome.line->key_script[2]).ahead);
  EXPECT_EQ(outcome.line->dump_prefix, "-shot");
}

TEST(CommandLineTest, AKeysFileIsReadAndAScriptOrADumpRunsHeadless) {
  testing::ScratchDirectory dir;
  // The file yields the entries a, b and Enter. Its two line ends add nothing, so a script can be
  // broken over lines; a line end counted as a key would make the size 5.
  dir.Write("keys", "ab\n<Enter>\n");
  const auto from_file = Parse({"--keys-file", (dir.path() / "keys").string()});
  ASSERT_TRUE(from_file.line) << from_file.message;
  EXPECT_EQ(from_file.line->presenter, PresenterRequest::kHeadless);
  EXPECT_EQ(from_file.line->key_script.size(), 3u);
  // A dump without a script still selects the headless presenter, and the script is then empty
  // rather than an error.
  const auto dump_only = Parse({"--dump", "title"});
  ASSERT_TRUE(dump_only.line);
  EXPECT_EQ(dump_only.line->presenter, PresenterRequest::kHeadless);
  EXPECT_TRUE(dump_only.line->key_script.empty());
}

TEST(CommandLineTest, FileResumeHistoryAndAssistReachTheirFields) {
  const auto file = Parse({"puzzles/Quote.crp", "--terminal", "--no-assist"});
  ASSERT_TRUE(file.line);
  EXPECT_EQ(file.line->puzzle_file, "puzzles/Quote.crp");
  EXPECT_EQ(file.line->presenter, PresenterRequest::kTerminal);
  EXPECT_EQ(file.line->assist, AssistRequest::kOff);

  // Bare --resume stands for entry 1. It must not swallow the argument after it as its value, or
  // --window would be lost here.
  const auto newest = Parse({"--resume", "--window", "--assist"});
  ASSERT_TRUE(newest.line) << newest.message;
  EXPECT_EQ(newest.line->history.resume, 1);
  EXPECT_EQ(newest.line->presenter, PresenterRequest::kWindow);
  EXPECT_EQ(newest.line->assist, AssistRequest::kOn);

  const auto second = Parse({"--resume=2"});
  ASSERT_TRUE(second.line);
  EXPECT_EQ(second.line->history.resume, 2);

  const auto list = Parse({"--history"});
  ASSERT_TRUE(list.line);
  EXPECT_TRUE(list.line->history.list);
}

TEST(CommandLineTest, ACompanionCommandRunsInTheSameParserAndEndsWithItsStatus) {
  std::string seen;
  // The callback receives the parser before the arguments are read and adds its subcommand there.
  // When "show" is parsed, CLI11 stores FILE in `seen` and runs the subcommand's callback; the
  // status set there comes back in the outcome, with `line` empty because the command has already
  // done its work.
  const auto outcome = ParseCommandLine({"show", "a.crp"}, [&](CLI::App& app, int& status) {
    auto* show = app.add_subcommand("show", "show a puzzle");
    show->add_option("FILE", seen)->required();
    // This runs after the registering function has returned, so the int behind `status` has to
    // live until parsing ends; the same holds for `seen`, which the option writes to.
    show->callback([&status] { status = 1; });
  });
  EXPECT_FALSE(outcome.line);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(seen, "a.crp");
  // An error inside a subcommand puts its name in the prefix, "wordloom show:", and still ends
  // with status 2.
  const auto missing = ParseCommandLine(
      {"show"}, [&](CLI::App& app, int&) { app.add_subcommand("show")->add_option("FILE", seen)->required(); });
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.message, "wordloom show: FILE is required; see --help\n");
  // Registering a subcommand must not take FILE away: a.crp matches no command name, so it is read
  // as the puzzle file.
  const auto plain = ParseCommandLine({"a.crp"}, [&](CLI::App& app, int&) { app.add_subcommand("show"); });
  ASSERT_TRUE(plain.line);
  EXPECT_EQ(plain.line->puzzle_file, "a.crp");
}

// ---- Which presenter ----

struct ChoiceCase {
  // Used as the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  PresenterRequest request;
  Surroundings surroundings;  // terminal, display, terminal built, window built
  Presenter first;
  Presenter fallback;
  // Text stands here just in the two cases whose first presenter is kNone.
  const char* error;
};

class PresenterChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PresenterChoiceTest, Chooses) {
  const auto plan = ChoosePresenter(GetParam().request, GetParam().surroundings);
  EXPECT_EQ(plan.first, GetParam().first);
  EXPECT_EQ(plan.fallback, GetParam().fallback);
  EXPECT_EQ(plan.error, GetParam().error);
}

constexpr auto kChoose = PresenterRequest::kChoose;
// With kChoose, a display and a built window put the window first, and a terminal becomes the
// fallback if there is one: {true, true, true, true} gives window then terminal, {false, true,
// true, true} gives window then none. Without the built window, {true, true, true, false} goes
// straight to the terminal. An explicit request gets no fallback, so asking for a window that was
// not built is an error even where a terminal is at hand. Headless needs none of the four.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, PresenterChoiceTest,
    ::testing::Values(
        ChoiceCase{
            "display_and_terminal", kChoose, {true, true, true, true}, Presenter::kWindow, Presenter::kTerminal, ""},
        ChoiceCase{
            "display_without_terminal", kChoose, {false, true, true, true}, Presenter::kWindow, Presenter::kNone, ""},
        ChoiceCase{"display_but_no_window_built",
                   kChoose,
                   {true, true, true, false},
                   Presenter::kTerminal,
                   Presenter::kNone,
                   ""},
        ChoiceCase{"terminal_only", kChoose, {true, false, true, true}, Presenter::kTerminal, Presenter::kNone, ""},
        ChoiceCase{"neither",
                   kChoose,
                   {false, false, true, true},
                   Presenter::kNone,
                   Presenter::kNone,
                   "needs a terminal or a display (or --headless)"},
        ChoiceCase{"headless_asked",
                   PresenterRequest::kHeadless,
                   {false, false, false, false},
                   Presenter::kHeadless,
                   Presenter::kNone,
                   ""},
        ChoiceCase{"terminal_asked_with_display",
                   PresenterRequest::kTerminal,
                   {true, true, true, true},
                   Presenter::kTerminal,
                   Presenter::kNone,
                   ""},
        ChoiceCase{"window_asked_never_falls_back",
                   PresenterRequest::kWindow,
                   {true, true, true, true},
                   Presenter::kWindow,
                   Presenter::kNone,
                   ""},
        ChoiceCase{"window_asked_not_built",
                   PresenterRequest::kWindow,
                   {true, true, true, false},
                   Presenter::kNone,
                   Presenter::kNone,
                   "this build has no window presenter"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& choice) { return std::string(choice.param.name); });

}  // namespace
}  // namespace wordloom::cli
