#include "companions/solver_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "cli/command_line.h"
#include "companions/puzzle_bytes.h"
#include "files/puzzle_file.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/shift_code.h"

namespace wordloom::companions {
namespace {

using testing::PuzzleBytes;
using testing::ScratchDirectory;

// The quotation the commands are tried on, coded as Shifted(kPlain).
constexpr std::string_view kPlain = testing::kNarvoshi;
using testing::Shifted;

struct Output {
  int status = -1;
  std::string out, err;
};

class SolverCommands : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, std::string_view bytes) {
    scratch_.Write(name, bytes);
    return scratch_.path() / name;
  }
  files::PuzzlePairs Reread(const std::filesystem::path& file) {
    files::PuzzlePairs pairs;
    EXPECT_EQ(files::DecodePuzzle(scratch_.Read(file.filename().string()), pairs), 0);
    return pairs;
  }
  // Only the puzzle files themselves: no temporary file left beside them.
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs the command line `args` through the program's own parser. A line that runs no
  // command has status -1.
  Output Parse(const std::vector<std::string>& args) {
    Output result;
    std::ostringstream out, err;
    const cli::ParseOutcome parsed = cli::ParseCommandLine(
        args, [&](CLI::App& app, int& status) { AddSolverCommands(app, status, out, err); });
    result.out = out.str();
    result.err = err.str();
    if (parsed.line) return result;
    result.status = parsed.status;
    (parsed.message_is_error ? result.err : result.out) += parsed.message;
    return result;
  }

  ScratchDirectory scratch_;
};

// `show` keeps the text's punctuation on the guesses' line.
TEST(ShowLine, KeepsPunctuationAmongTheGuesses) {
  ScratchDirectory dir;
  dir.Write("p.crp", PuzzleBytes("XQ, R'S", "e   t"));
  std::ostringstream out, err;
  ASSERT_EQ(ShowPuzzle(dir.path() / "p.crp", out, err), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n', out.str().find('\n') + 1) + 1), "e , t'\nXQ, R'S\n");
}

TEST_F(SolverCommands, ShowLaysOutTheBoardWithGuessesCountsAndUnusedLetters) {
  const auto file = Write("p.crp", PuzzleBytes("XQQX QX, R", " ee  e   ?"));
  std::ostringstream out, err;
  EXPECT_EQ(ShowPuzzle(file, out, err), 0);
  const std::string board =
      " ee  e , ?\n"
      "XQQX QX, R\n"
      "\n\n\n\n\n\n\n\n\n\n"
      "Not used: abcdfghijklmnopqrstuvwxyz\n"
      "Letter counts:\n"
      "Q 3 = e\n"
      "X 3\n"
      "R 1 (guesses differ)\n";
  EXPECT_EQ(out.str().substr(0, board.size()), board);
  // Then the language the board is read in, detected, with how sure and the next likeliest.
  EXPECT_TRUE(std::regex_match(
      out.str().substr(board.size()),
      std::regex("language: en, English \\(detected: [0-9]+ % sure; next [a-z]{2}, [A-Z][a-z]+\\)\n")))
      << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST_F(SolverCommands, LanguageAskedForKeptOrDetectedIsNamedAndUsed) {
  // "der mann und die frau gehen heute abend mit den kindern in die stadt." shifted by 7.
  const auto file = Write(
      "p.crp", PuzzleBytes(Shifted("der mann und die frau gehen heute abend mit den kindern in die stadt."), ""));
  const Output detected = Parse({"show", file.string()});
  EXPECT_EQ(detected.status, 0);
  EXPECT_NE(detected.out.find("\nlanguage: de, German (detected: "), std::string::npos) << detected.out;
  const Output asked = Parse({"show", file.string(), "--language", "es"});
  EXPECT_NE(asked.out.find("\nlanguage: es, Spanish (as asked)\n"), std::string::npos) << asked.out;
  // Solved in the language detected: the plain text under the coded one.
  const Output solved = Parse({"solve", file.string()});
  EXPECT_EQ(solved.status, 0) << solved.err;
  // (The cells hold the text as it runs, 20 a row.)
  EXPECT_NE(solved.out.find("\nder mann und die fra\n"), std::string::npos) << solved.out;
  EXPECT_NE(solved.out.find("\nu gehen heute abend\n"), std::string::npos) << solved.out;
  // In English the same letters read otherwise.
  const Output english = Parse({"solve", file.string(), "--language", "en"});
  EXPECT_EQ(english.out.find("\nder mann und die fra\n"), std::string::npos) << english.out;
  for (const std::string command : {"show", "solve", "hint", "check"}) {
    const Output refused = Parse({command, file.string(), "--language", "fr"});
    EXPECT_EQ(refused.status, 2) << command;
  }
  // "uber" with its accents, as the German lists spell it.
  const Output accented = Parse({"words", "ABCD", "--guesses", "a=u,b=b,c=e,d=r", "--language", "de"});
  EXPECT_EQ(accented.out, "\u00fcber\n") << accented.err;
}

TEST_F(SolverCommands, ShowWritesThePCsCharactersOfTheBoardInUtf8) {
  // Cells hold code page 437 bytes: 9Bh is the cent sign, E1h the sharp s, 01h the smiling
  // face the board draws for it.
  const auto file = Write("p.crp", PuzzleBytes("AB \x9B \xE1\x01", "  "));
  std::ostringstream out, err;
  EXPECT_EQ(ShowPuzzle(file, out, err), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find("Not used")),
            "   \u00A2 \u00DF\u263A\n"  // the marks that are no letters, on the guesses' line too
            "AB \u00A2 \u00DF\u263A\n"
            "\n\n\n\n\n\n\n\n\n\n");
}

TEST_F(SolverCommands, WordsListsFittingWordsAndRefusesBadInput) {
  const Output fitting = Parse({"words", "XQQX", "--guesses", "q=e", "--limit", "500"});
  EXPECT_EQ(fitting.status, 0);
  std::istringstream lines(fitting.out);
  int count = 0;
  bool deed = false;
  for (std::string word; std::getline(lines, word); ++count) {
    ASSERT_EQ(word.size(), 4u) << word;
    EXPECT_TRUE(word[0] == word[3] && word[1] == 'e' && word[2] == 'e') << word;
    deed = deed || word == "deed";
  }
  EXPECT_GT(count, 0);
  EXPECT_TRUE(deed);

  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"words", "QQQQQQ"}, 1},                        // nothing fits
      {{"words", "X1Q"}, 2},                           // no coded word
      {{"words", "XQQX", "--guesses", "q="}, 2},       // malformed guess
      {{"words", "XQQX", "--guesses", "q=e,x=e"}, 2},  // two letters, one guess
      {{"words"}, 2},                                  // no pattern
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.args).status, c.status) << c.args.back();
}

TEST_F(SolverCommands, SolvePrintsTheSolutionAndTheKey) {
  const std::string coded = Shifted(kPlain);
  const auto file = Write("p.crp", PuzzleBytes(coded));
  const Output result = Parse({"solve", file.string()});
  EXPECT_EQ(result.status, 0);
  // The board's first row holds the first 20 cells.
  EXPECT_NE(result.out.find(coded.substr(0, 20) + "\n" + std::string(kPlain.substr(0, 20)) + "\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Key: "), std::string::npos);
  EXPECT_NE(result.out.find(" A=t"), std::string::npos);  // t + 7 = A
}

// "it living" or "it liking": the v stands once, and the solver is unsure of it.
constexpr std::string_view kLivingOrLiking = "your time is limited, so don't waste it living someone else's life";

TEST_F(SolverCommands, SolveMarksAnUnsureLetterAndShowsItsWordsOtherReading) {
  const auto file = Write("p.crp", PuzzleBytes(Shifted(kLivingOrLiking)));
  const Output result = Parse({"solve", file.string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "FVBY APTL PZ SPTPALK\n"
            "your time is limited\n"
            ", ZV KVU'A DHZAL PA\n"
            ", so don't waste it\n"
            "SPCPUN ZVTLVUL LSZL'\n"
            "living someone else'\n"
            "  ?\n"
            "Z SPML\n"
            "s life\n"
            "Key: A=t B=u C=v? D=w F=y H=a K=d L=e M=f N=g P=i S=l T=m U=n V=o Y=r Z=s\n"
            "? marks a letter the solver is unsure of: another reading may be right.\n"
            "Unsure: living (or liking)\n");
}

// The answers of kLivingOrLiking's cells with every plain letter guessed but those of `open`.
std::string AllBut(std::string_view open) {
  std::string answers(kLivingOrLiking.size(), ' ');
  for (std::size_t i = 0; i < kLivingOrLiking.size(); ++i) {
    const char c = kLivingOrLiking[i];
    if (c >= 'a' && c <= 'z' && open.find(c) == std::string_view::npos) answers[i] = c;
  }
  return answers;
}

TEST_F(SolverCommands, TheHintGivesAnUnsureLetterLastAndSaysSo) {
  const std::string coded = Shifted(kLivingOrLiking);
  const Output sure = Parse({"hint", Write("sure.crp", PuzzleBytes(coded, AllBut("vg"))).string()});
  EXPECT_EQ(sure.out, "N = g\n");
  const Output unsure = Parse({"hint", Write("unsure.crp", PuzzleBytes(coded, AllBut("v"))).string()});
  EXPECT_EQ(unsure.status, 0);
  EXPECT_EQ(unsure.out, "C = v\nunsure: no surer letter is left; living (or liking)\n");
  // Every letter guessed right, but the solver unsure of one: no "Solved!" without the
  // puzzle's plain text, and no hint left.
  const auto full = Write("full.crp", PuzzleBytes(coded, AllBut("")));
  EXPECT_EQ(Parse({"check", full.string()}).out, "17 agree, 0 disagree, 0 to go\n");
  EXPECT_EQ(Parse({"hint", full.string()}).out, "Every letter has a guess.\n");
}

TEST_F(SolverCommands, SolveApplyFillsEmptyAnswerCellsAndKeepsGuesses) {
  const std::string coded = Shifted(kPlain);
  // The first "n" is guessed in capitals: the cell keeps it, the other cells of that
  // coded letter get the lower-case letter.
  std::string answers(coded.size(), ' ');
  answers[0] = 'N';
  const auto file = Write("p.crp", PuzzleBytes(coded, answers));
  ::chmod(file.c_str(), 0640);
  const Output result = Parse({"solve", "--apply", file.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  const files::PuzzlePairs pairs = Reread(file);
  ASSERT_EQ(pairs.pairs.size(), 120u);
  for (std::size_t i = 0; i < kPlain.size(); ++i) {
    const char plain = kPlain[i];
    EXPECT_EQ(pairs.pairs[i].first, std::string(1, coded[i]));
    const std::string expected = i == 0 ? "N" : (plain >= 'a' && plain <= 'z') ? std::string(1, plain) : " ";
    EXPECT_EQ(pairs.pairs[i].second, expected) << "cell " << i;
  }
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"p.crp"}));
}

TEST_F(SolverCommands, HintNamesOneUnguessedLetterAndApplyWritesIt) {
  const std::string coded = Shifted(kPlain);
  std::string answers(coded.size(), ' ');
  for (std::size_t i = 0; i < kPlain.size(); ++i) {
    if (kPlain[i] == 'o' || kPlain[i] == 't') answers[i] = kPlain[i];
  }
  const auto file = Write("p.crp", PuzzleBytes(coded, answers));
  const Output result = Parse({"hint", "--apply", file.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(result.out, match, std::regex("([A-Z]) = ([a-z])\n"))) << result.out;
  const char hint_coded = match[1].str()[0];
  const char hint_plain = match[2].str()[0];
  EXPECT_NE(hint_plain, 'o');
  EXPECT_NE(hint_plain, 't');
  const files::PuzzlePairs pairs = Reread(file);
  for (std::size_t i = 0; i < coded.size(); ++i) {
    std::string expected = answers[i] == ' ' ? " " : std::string(1, answers[i]);
    if (coded[i] == hint_coded) expected = std::string(1, hint_plain);
    EXPECT_EQ(pairs.pairs[i].second, expected) << "cell " << i;
  }
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"p.crp"}));
}

TEST_F(SolverCommands, ConflictingGuessesAreNamedAndNothingIsWritten) {
  const std::string bytes = PuzzleBytes("QXZ QX RQ", "ee  ee d ");
  const auto file = Write("p.crp", bytes);
  for (const std::string command : {"hint", "solve"}) {
    const Output result = Parse({command, "--apply", file.string()});
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_EQ(result.out, "No key fits the guesses: Q=e and X=e\n") << command;
  }
  EXPECT_EQ(scratch_.Read("p.crp"), bytes);
}

TEST_F(SolverCommands, HintWhenEveryLetterIsGuessed) {
  const auto file = Write("p.crp", PuzzleBytes("XQQX", "deed"));
  const Output result = Parse({"hint", file.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Every letter has a guess.\n");
}

// The answers of kPlain's cells: each plain letter of `letters` guessed right, each of
// `wrong_from` guessed as the letter at its place in `wrong_to`.
std::string Answers(std::string_view letters, std::string_view wrong_from = "", std::string_view wrong_to = "") {
  return testing::GuessedAnswers(kPlain, letters, wrong_from, wrong_to);
}

TEST_F(SolverCommands, CheckCountsAgreeingDisagreeingAndMissingLettersWithoutTellingThem) {
  const std::string coded = Shifted(kPlain);
  // The text has 19 different letters. Only a solved board is exit status 0.
  const struct {
    std::string answers;
    int status;
    std::string out;
  } cases[] = {
      {"", 1, "0 agree, 0 disagree, 19 to go\n"},
      {Answers("ot"), 1, "2 agree, 0 disagree, 17 to go\n"},
      {Answers("ot", "a", "e"), 1, "2 agree, 1 disagree, 16 to go\n"},  // a guessed as e
      {Answers("otrwlhiyucndsvm", "a", "e"), 1, "15 agree, 1 disagree, 3 to go\n"},
      {Answers("acdefhilmnoprstuvwy"), 0, "Solved!\n"},
      {Answers("acdefhilmnoprstuvy", "w", "b"), 1, "18 agree, 1 disagree, 0 to go\n"},  // w guessed as b
  };
  for (const auto& c : cases) {
    const auto file = Write("p.crp", PuzzleBytes(coded, c.answers));
    const Output result = Parse({"check", file.string()});
    EXPECT_EQ(result.status, c.status) << c.out;
    EXPECT_EQ(result.out, c.out);
  }
}

// t and o right, a guessed as e: the solve keeps the guess but names it, the hint corrects
// it, and nothing is written.
TEST_F(SolverCommands, ASuspectGuessIsNamedAndNothingIsApplied) {
  const std::string bytes = PuzzleBytes(Shifted(kPlain), Answers("ot", "a", "e"));
  const auto file = Write("p.crp", bytes);
  const char coded_a = Shifted("a")[0];
  const Output solved = Parse({"solve", "--apply", file.string()});
  EXPECT_EQ(solved.status, 1);
  EXPECT_NE(solved.out.find(std::string("Suspect guess: ") + coded_a + " = e (without the guesses " + coded_a +
                            " = a)\n"),
            std::string::npos)
      << solved.out;
  EXPECT_NE(solved.err.find("not changed"), std::string::npos) << solved.err;
  EXPECT_EQ(scratch_.Read("p.crp"), bytes);
  const Output hint = Parse({"hint", file.string()});
  EXPECT_EQ(hint.status, 0);
  EXPECT_EQ(hint.out, std::string(1, coded_a) + " = a\nreplaces your guess " + coded_a + " = e\n");
}

TEST_F(SolverCommands, UnreadableFilesAreReportedAsALoadWould) {
  // The data ends after the cipher field of the first pair.
  const auto cut = Write("cut.crp", "\"Q\"\r\n");
  const auto large = Write("large.crp", std::string(files::kMaxPuzzleFileBytes + 1, 'Q'));
  const struct {
    std::filesystem::path file;
    std::string report;
  } files_cases[] = {
      {cut, "not a puzzle file (its data ends inside a cell) (BAD FILE DATA 62)"},
      {large, "too large for a puzzle file (over 65536 bytes) (BAD FILE DATA 62)"},
      {scratch_.path() / "missing.crp", "no such file (FILE NOT FOUND 53)"},
      {scratch_.path() / "nodir" / "X.CRP", "no such folder (PATH NOT FOUND 76)"},
      {scratch_.path(), "is a folder, not a puzzle file (FILE ACCESS ERROR 75)"},
  };
  for (const auto& c : files_cases) {
    for (const std::string command : {"show", "hint", "solve", "check"}) {
      const Output result = Parse({command, c.file.string()});
      EXPECT_EQ(result.status, 2) << command;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "wordloom " + command + ": " + c.file.string() + ": " + c.report + "\n");
    }
  }
}

// The real program, as a shell calls it.
testing::ProgramRun RunCommand(const std::string& arguments) {
  return testing::RunProgram({.arguments = arguments});
}

TEST_F(SolverCommands, TheProgramRunsTheCommandsWithoutAScreen) {
  const auto good = Write("good.crp", PuzzleBytes(Shifted(kPlain)));
  const auto bad = Write("bad.crp", "\"Q\"\r\n");
  const testing::ProgramRun solved = RunCommand("solve " + good.string());
  EXPECT_EQ(solved.status, 0);
  EXPECT_NE(solved.out.find(std::string(kPlain.substr(0, 20))), std::string::npos) << solved.out;
  EXPECT_EQ(RunCommand("check " + good.string()).out, "0 agree, 0 disagree, 19 to go\n");
  EXPECT_EQ(RunCommand("solve " + bad.string()).status, 2);
  EXPECT_EQ(RunCommand("hint").status, 2);
  EXPECT_EQ(RunCommand("words XQQX --guesses q=e --limit 1").status, 0);
}

// Every usage error of a companion command is one line naming what was wrong.
TEST_F(SolverCommands, UsageErrorsAreOneLineNamingWhatWasWrong) {
  const auto good = Write("PUZ1.CRP", PuzzleBytes(Shifted(kPlain)));
  const struct {
    std::string arguments, line;
  } cases[] = {
      {"words XQ --limit 0",
       "wordloom words: --limit: a number of words from 1, as --limit 10; not '0'; see --help"},
      {"new --seed x", "wordloom new: --seed: a seed is a whole number, as --seed 7; not 'x'; see --help"},
      {"check PUZ1.CRP extra", "wordloom check: unexpected argument extra; see --help"},
      {"PUZ1", "wordloom: PUZ1: no such file (FILE NOT FOUND 53); did you mean PUZ1.CRP?"},
  };
  for (const auto& c : cases) {
    const testing::ProgramRun run = testing::RunProgram(
        {.arguments = c.arguments, .folder = scratch_.path(), .output_to = "/dev/null"});
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, c.line + "\n");
  }
  // A command's --help is its own, without the program's notes on key scripts.
  const testing::ProgramRun help = testing::RunProgram({.arguments = "hint --help"});
  EXPECT_NE(help.out.find("--apply"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("key script"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace wordloom::companions
