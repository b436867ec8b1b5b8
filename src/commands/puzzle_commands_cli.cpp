// `wordloom new` and `wordloom import` on the program's parser (CLI11).
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/puzzle_commands.h"

namespace wordloom::commands {

namespace {

// A text for the board has at most 120 characters; what is read from standard input is
// bounded well above that.
constexpr std::size_t kMaxInputBytes = 64 * 1024;

// Parts the words by one blank, put in only once the text holds something: {"QEB", "NRFZH"} gives
// "QEB NRFZH". An empty first word adds nothing, while an empty word further on still adds its
// blank.
std::string JoinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Standard input as a whole; nothing when it is larger than any board text could be.
std::optional<std::string> ReadStandardInput() {
  std::string text;
  char buffer[4096];
  // A short last block makes read() fail yet leaves its bytes in the buffer, and the gcount() test
  // keeps them: 5000 bytes arrive as 4096 and then 904.
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    // Tested after each block, so the text passes the limit by less than one block before reading
    // stops; exactly 65536 bytes are still accepted.
    if (text.size() > kMaxInputBytes) return std::nullopt;
  }
  return text;
}

}  // namespace

void AddPuzzleCommands(CLI::App& app, int& status) {
  struct Settings {
    std::string name;
    bool force = false;
    std::uint64_t seed = 0;
    std::vector<std::string> text;
    bool encode = false;
  };
  // The parser writes into these fields and runs the callbacks after this function has returned;
  // the callbacks' copies of the pointer keep the fields alive. `status` is captured by reference,
  // so the caller's variable must outlive the parse.
  auto settings = std::make_shared<Settings>();

  CLI::App* make_new = app.add_subcommand("new", "write a new puzzle NAME.CRP made from a quotation");
  make_new->add_option("NAME", settings->name, "1 to 7 characters (.CRP is added); default PUZ1, PUZ2, ...");
  CLI::Option* new_seed = make_new->add_option("--seed", settings->seed, "the same seed gives the same puzzle");
  make_new->add_flag("--force", settings->force, "replace an existing file (its board goes into the history)");
  make_new->callback([settings, new_seed, &status] {
    NewPuzzleOptions options;
    options.target = {std::filesystem::current_path(), settings->name, settings->force};
    // The option tests true only when it was given, so --seed 0 is a seed of its own, while no
    // --seed leaves the optional empty.
    if (*new_seed) options.seed = settings->seed;
    options.manual = InstalledManual();
    status = MakeNewPuzzle(options, std::cout, std::cerr);
  });

  CLI::App* import = app.add_subcommand("import", "write NAME.CRP from a coded text as printed, or encode your own");
  import->add_option("NAME", settings->name, "1 to 7 characters (.CRP is added)")->required();
  import->add_option("TEXT", settings->text, "the text (quote it), or - to read it from standard input")->required();
  CLI::Option* encode = import->add_flag("--encode", settings->encode, "TEXT is plain: code it with a random key");
  CLI::Option* import_seed =
      import->add_option("--seed", settings->seed, "with --encode: the same seed gives the same key")->needs(encode);
  import->add_flag("--force", settings->force, "replace an existing file (its board goes into the history)");
  import->callback([settings, import_seed, &status] {
    ImportOptions options;
    options.target = {std::filesystem::current_path(), settings->name, settings->force};
    options.encode = settings->encode;
    if (*import_seed) options.seed = settings->seed;
    // Only a lone "-" means standard input; with further words beside it, it is part of the text.
    if (settings->text.size() == 1 && settings->text.front() == "-") {
      const auto input = ReadStandardInput();
      if (!input) {
        std::cerr << "wordloom import: standard input holds more than a board text\n";
        status = 2;
        // Leaves before ImportPuzzle() is called, so no puzzle file is written for input that is
        // too long.
        return;
      }
      options.text = *input;
    } else {
      options.text = JoinedWords(settings->text);
    }
    status = ImportPuzzle(options, std::cout, std::cerr);
  });
}

}  // namespace wordloom::commands
