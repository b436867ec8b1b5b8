// `wordloom new` and `wordloom import` on the program's parser (CLI11).
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companions/companions.h"
#include "companions/puzzle_commands.h"
#include "hostfs/host_files.h"
#include "platform/dos_errors.h"
#include "program_files/program_files.h"
#include "solver/languages.h"

namespace wordloom::companions {

namespace {

namespace dos_error = platform::dos_error;

// A text for the board has at most 120 characters; what is read from standard input is
// bounded well above that.
constexpr std::size_t kMaxInputBytes = 64 * 1024;

}  // namespace

namespace {

// Rebuilds a text the shell has split into arguments: {"AB", "CD"} gives "AB CD". Runs of blanks
// between unquoted words are lost before this point, so a text whose spacing matters has to come
// as one quoted argument.
std::string JoinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Standard input as a whole; 0, or the error number (7 when it holds more than any board
// text could be).
int ReadStandardInput(std::string& text) {
  // The third argument is the number returned for input over the limit; the import callback
  // compares with the same constant to word its message.
  return hostfs::ReadStream(STDIN_FILENO, kMaxInputBytes, dos_error::kOutOfMemory, text);
}

}  // namespace

void AddPuzzleCommands(CLI::App& app, int& status) {
  struct Settings {
    std::string name;
    bool force = false;
    std::uint64_t seed = 0;
    std::vector<std::string> text;
    bool encode = false;
    std::string language = "en";
    bool groups = false, patristocrat = false;
  };
  // Both subcommands bind their options to this one object, and the callbacks share its ownership
  // because they run after this function has returned. `status` is held by reference only and must
  // outlive the parse.
  auto settings = std::make_shared<Settings>();

  CLI::App* make_new = app.add_subcommand("new", "write a new puzzle NAME.CRP made from a quotation");
  make_new->add_option("NAME", settings->name, "1 to 7 characters (.CRP is added); default PUZ1, PUZ2, ...");
  // A seed is a whole number; said so in a line of the program's own, not the parser's.
  const CLI::Validator seed_check(
      [](std::string& value) -> std::string {
        // Nineteen digits at most keep the value within 64 bits: 9999999999999999999 is below the
        // largest, 18446744073709551615, while some numbers of twenty digits are not. Signs,
        // blanks and an empty value fail too.
        const bool whole = !value.empty() && value.size() <= 19 &&
                           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        // An empty string tells the parser that the value is accepted; any other text is its error
        // message.
        return whole ? "" : "a seed is a whole number, as --seed 7; not '" + value + "'";
      },
      "N");
  CLI::Option* new_seed =
      make_new->add_option("--seed", settings->seed, "the same seed gives the same puzzle")->check(seed_check);
  make_new->add_flag("--force", settings->force, "replace an existing file (its board goes into the history)");
  make_new
      ->add_option("--language", settings->language, "a quotation in this language: " + solver::LanguageCodes())
      ->type_name("CODE")
      ->check(CLI::Validator([](std::string& value) { return solver::LanguageCodeError(value); }, "CODE"));
  make_new->callback([settings, new_seed, &status] {
    NewPuzzleOptions options;
    options.target = {std::filesystem::current_path(), settings->name, settings->force};
    // Copied only when --seed was given: the field's 0 would otherwise pass for a chosen seed, and
    // MakeNewPuzzle() would make the same puzzle each time instead of drawing a fresh seed.
    if (*new_seed) options.seed = settings->seed;
    options.manual = program_files::Manual();
    options.language = settings->language;
    status = MakeNewPuzzle(options, std::cout, std::cerr);
  });

  CLI::App* import = app.add_subcommand("import",
                                        "write NAME.CRP from a coded text as printed, or encode your own");
  import->add_option("NAME", settings->name, "1 to 7 characters (.CRP is added)")->required();
  import->add_option("TEXT", settings->text, "the text (quote it), or - to read it from standard input")->required();
  CLI::Option* encode = import->add_flag("--encode", settings->encode, "TEXT is plain: code it with a random key");
  // Refused without --encode, because ImportPuzzle() draws a random key only when it encodes.
  CLI::Option* import_seed =
      import->add_option("--seed", settings->seed, "with --encode: the same seed gives the same key")
          ->check(seed_check)
          ->needs(encode);
  import->add_flag("--groups", settings->groups, "the letters of TEXT alone, in groups of five (at most 90)");
  import
      ->add_flag("--patristocrat", settings->patristocrat,
                 "with --encode: code the letters alone, in groups of five (at most 90)")
      ->needs(encode);
  import->add_flag("--force", settings->force, "replace an existing file (its board goes into the history)");
  // Kept as a pointer so that the callback can tell a language that was given from the "en" the
  // shared field starts with.
  CLI::Option* import_language =
      import->add_option("--language", settings->language, "with --encode: the text's language, kept with it")
          ->type_name("CODE")
          ->needs(encode)
          ->check(CLI::Validator([](std::string& value) { return solver::LanguageCodeError(value); }, "CODE"));
  import->callback([settings, import_seed, import_language, &status] {
    ImportOptions options;
  options.target = {std::filesystem::current_path(), settings->name, settings->force};
  options.encode = settings->encode;
  // Both flags lead to the same layout; --patristocrat differs only in that the parser demands
  // --encode with it.
  options.groups = settings->groups || settings->patristocrat;
  if (*import_seed) options.seed = settings->seed;
  // Without the option the language stays empty, so a plain text is not recorded as English merely
  // by default.
  if (*import_language) options.language = settings->language;
  if (settings->text.size() == 1 && settings->text.front() == "-") {
    // Reads straight into the options; a number other than 0 means failure, and whatever was read
    // by then goes unused.
    if (const int error = ReadStandardInput(options.text)) {
      std::cerr << "wordloom import: "
                << (error == dos_error::kOutOfMemory
                        ? hostfs::FileErrorLine("standard input", error, "holds more than a board text")
                        : hostfs::FileErrorLine("standard input", error))
                << "\n";
      status = 2;
      // Ends the command with status 2 before ImportPuzzle() can write a file or touch an existing
      // one.
      return;
    }
  } else {
    options.text = JoinedWords(settings->text);
  }
  // Runs for both sources of the text and replaces `status` with 0, or with 2 after a message on
  // standard error.
  status = ImportPuzzle(options, std::cout, std::cerr);
});
}

}  // namespace wordloom::companions
