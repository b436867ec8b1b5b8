#include "companions/puzzle_commands.h"

#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "files/puzzle_file.h"
#include "history/history.h"
#include "hostfs/host_files.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "puzzles/board_text.h"
#include "puzzles/cipher_key.h"
#include "puzzles/folding.h"
#include "puzzles/key_store.h"
#include "puzzles/quotations.h"
#include "solver/languages.h"

namespace wordloom::companions {
namespace {

namespace dos_error = platform::dos_error;

constexpr std::size_t kLongestName = 7;
constexpr std::string_view kExtension = ".CRP";
constexpr std::string_view kManualName = "wordloom.doc";
// The manual is a page or so; a larger file is not it.
constexpr std::size_t kMaxManualBytes = 64 * 1024;

// Messages of one command, "wordloom new: ...".
class Messages {
 public:
  Messages(std::string_view command, std::ostream& err) : command_(command), err_(err) {}
  int Fail(std::string_view message) const {
    Say(message);
    return 2;
  }
  void Say(std::string_view message) const { err_ << "wordloom " << command_ << ": " << message << "\n"; }

 private:
  std::string_view command_;
  std::ostream& err_;
};

std::string FileError(std::string_view shown_name, int error) { return hostfs::FileErrorLine(shown_name, error); }

// A puzzle file's place, checked before anything is written.
struct ResolvedTarget {
  std::string file_name;   // code page 437, as the file services take it: "puz1.CRP"
  std::string shown_name;  // UTF-8, in capitals: "PUZ1.CRP"
  std::filesystem::path directory;
  bool exists = false;
  // The host path of the file: its existing spelling, else the one a save gives it.
  std::filesystem::path host_path;
};

// A file error of the target, with what is at the path when there is no access.
std::string FileError(const ResolvedTarget& target, int error) {
  return hostfs::FileErrorLine(target.shown_name, error,
                               error == dos_error::kPathFileAccessError
                                   ? hostfs::WhyNoAccess(target.host_path, "puzzle file")
                                   : std::string());
}

// Nothing, with the reason said, when the name is not one F2 takes, its folder is
// missing, or the file exists and may not be replaced.
std::optional<ResolvedTarget> Resolve(const platform::DosFiles& files, const PuzzleTarget& target,
                                      const Messages& messages) {
  std::string error;
  // The menu takes names in the PC's characters; the command line gives them in UTF-8.
  const auto name = puzzles::BoardBytes(target.name, error);
  if (!name) {
    messages.Fail("\"" + target.name + "\": " + error);
    return std::nullopt;
  }
  if (name->empty() || name->size() > kLongestName) {
    messages.Fail("\"" + target.name + "\": a puzzle name has 1 to 7 characters (.CRP is added)");
    return std::nullopt;
  }
  ResolvedTarget resolved;
  resolved.file_name = *name + std::string(kExtension);
  resolved.shown_name = puzzles::Utf8Text(platform::FoldToCapitals(resolved.file_name));
  platform::DosName dos_name;
  int file_error = platform::ParseDosName(resolved.file_name, false, dos_name);
  if (file_error == dos_error::kNone) file_error = files.ResolveDirectory(dos_name, resolved.directory);
  if (file_error != dos_error::kNone) {
    messages.Fail(FileError(resolved.shown_name, file_error));
    return std::nullopt;
  }
  const auto entry = files.FindEntry(resolved.directory, dos_name.name);
  resolved.exists = entry.has_value();
  resolved.host_path = resolved.directory / entry.value_or(platform::HostSpelling(dos_name.name));
  if (resolved.exists && !target.force) {
    messages.Fail(resolved.shown_name + " exists; --force replaces it");
    return std::nullopt;
  }
  return resolved;
}

// The first of PUZ1, PUZ2, ... PUZ9999 (the longest default name of 7 characters) that
// names no file in the current directory.
std::optional<std::string> FirstFreeName(const platform::DosFiles& files) {
  for (int n = 1; n <= 9999; ++n) {
    std::string name = "PUZ" + std::to_string(n);
    if (!files.FindEntry(files.current_directory(), name + std::string(kExtension))) return name;
  }
  return std::nullopt;
}

// Puts the board of the file about to be replaced into the history. False, with
// `error`, when it cannot be read as a puzzle or the history cannot take it.
bool KeepReplacedBoard(const platform::DosFiles& files, const ResolvedTarget& target, std::string& error) {
  std::string bytes;
  if (int read_error = files.ReadWholeFile(target.file_name, bytes, files::kMaxPuzzleFileBytes)) {
    error = FileError(target, read_error);
    return false;
  }
  // A file that is no puzzle would lose what the history cannot hold of it.
  files::PuzzlePairs pairs;
  if (files::DecodePuzzle(bytes, pairs) != dos_error::kNone) {
    error = target.shown_name + " is not a puzzle file";
    return false;
  }
  if (!history::RecordEntry(files::BoardOfFile(bytes), "replaced " + target.shown_name, error)) {
    error = "the history cannot keep the board of " + target.shown_name + " (" + error + ")";
    return false;
  }
  return true;
}

// Writes the cells as a puzzle with every answer " ". Returns the exit status.
int WritePuzzle(platform::DosFiles& files, const ResolvedTarget& target, const puzzles::TextCells& cipher,
                const Messages& messages) {
  if (target.exists) {
    std::string error;
    if (!KeepReplacedBoard(files, target, error)) return messages.Fail(error + "; it is left as it is");
  }
  board::Board board;
  for (int i = 1; i <= kBoardCells; ++i) {
    board.Cipher(i) = cipher[static_cast<std::size_t>(i - 1)];
    board.Answer(i) = " ";
  }
  // A file that was not there when the name was checked is never replaced: another
  // program may have saved it since.
  const auto existing = target.exists ? platform::DosFiles::Existing::kReplace
                                      : platform::DosFiles::Existing::kKeep;
  if (int error = files.ReplaceFile(target.file_name, files::EncodePuzzle(board), existing)) {
    if (error == dos_error::kFileAlreadyExists)
      return messages.Fail(target.shown_name + " exists; --force replaces it");
    return messages.Fail(FileError(target, error));
  }
  return 0;
}

void KeepPlainText(const puzzles::TextCells& coded, const puzzles::TextCells& plain, const Messages& messages,
                   std::string_view language = {}) {
  std::string error;
  if (!puzzles::KeepPlainText(puzzles::TextOfCells(coded), puzzles::TextOfCells(plain), error, language))
    messages.Say("the plain text is not kept (" + error + "); check, hint and solve will guess");
}

puzzles::TextCells EncodeCells(const puzzles::TextCells& plain, const puzzles::CipherKey& key) {
  puzzles::TextCells coded;
  for (std::size_t i = 0; i < plain.size(); ++i) coded[i] = puzzles::Encode(plain[i], key);
  return coded;
}

// Copies the manual into the puzzle's folder when none is there, so that the program
// started there offers it on the instructions screen.
void PutManualBeside(const platform::DosFiles& files, const ResolvedTarget& target,
                     const std::optional<std::filesystem::path>& manual, const Messages& messages) {
  if (files.FindEntry(target.directory, kManualName)) return;
  if (!manual) return messages.Say("no wordloom.doc found to put beside the puzzle");
  std::string text;
  if (const int error = hostfs::ReadFile(*manual, {kMaxManualBytes, dos_error::kOutOfMemory}, text))
    return messages.Say(hostfs::PathErrorLine(*manual, error));
  // Never over a file that appeared meanwhile.
  hostfs::ReplaceOptions options;
  options.keep_existing = true;
  const auto path = target.directory / kManualName;
  if (const int error = hostfs::ReplaceFile(path, text, options); error && error != dos_error::kFileAlreadyExists)
    messages.Say("wordloom.doc not put beside the puzzle: " + hostfs::PathErrorLine(path, error));
}

}  // namespace

int MakeNewPuzzle(const NewPuzzleOptions& options, std::ostream& out, std::ostream& err) {
  const Messages messages("new", err);
  platform::DosFiles files(options.target.folder);
  PuzzleTarget target = options.target;
  if (target.name.empty()) {
    const auto free_name = FirstFreeName(files);
    if (!free_name) return messages.Fail("PUZ1.CRP to PUZ9999.CRP all exist; give the puzzle a NAME");
    target.name = *free_name;
  }
  const auto resolved = Resolve(files, target, messages);
  if (!resolved) return 2;

  // Quotations that fit the board; most do, a few long-worded ones need more rows. Those
  // of another language than English are the ones its table holds out of its statistics.
  const solver::LanguageName* language = solver::FindLanguageName(options.language);
  if (!language) return messages.Fail("a language is one of " + solver::LanguageCodes());
  std::vector<puzzles::TextCells> fitting;
  std::string ignored;
  if (language == &solver::kLanguages[0]) {
    for (const auto& quotation : puzzles::AllQuotations()) {
      if (auto cells = puzzles::LayOut(puzzles::PuzzleText(quotation), ignored)) fitting.push_back(*cells);
    }
  } else {
    const solver::Language* table = solver::FindLanguage(*language);
    if (!table) return messages.Fail(solver::LanguageProblem(*language));
    for (const std::string_view quotation : table->Quotations()) {
      if (auto cells = puzzles::LayOut(std::string(quotation), ignored)) fitting.push_back(*cells);
    }
  }
  if (fitting.empty()) return messages.Fail("no quotation fits the board");
  puzzles::SeededRandom random(options.seed.value_or(puzzles::FreshSeed()));
  const puzzles::TextCells& plain = fitting[static_cast<std::size_t>(random.Below(fitting.size()))];
  const puzzles::TextCells coded = EncodeCells(plain, puzzles::RandomKey(random));

  if (int write_status = WritePuzzle(files, *resolved, coded, messages)) return write_status;
  KeepPlainText(coded, plain, messages, language->code);
  PutManualBeside(files, *resolved, options.manual, messages);
  out << resolved->shown_name << "\n";
  return 0;
}

std::optional<std::string> GroupedLetters(std::string_view text, std::string& error) {
  std::string grouped;
  int letters = 0;
  for (const char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
    if (letters > 0 && letters % 5 == 0) grouped += ' ';
    grouped += c;
    ++letters;
  }
  if (letters == 0) {
    error = "the text has no letters to put in groups";
    return std::nullopt;
  }
  if (letters > kMostGroupedLetters) {
    error = "the text has " + std::to_string(letters) + " letters; groups of five, three a row, hold at most " +
            std::to_string(kMostGroupedLetters);
    return std::nullopt;
  }
  return grouped;
}

namespace {

// Groups of five parted by blanks, three to a row (at columns 1, 7 and 13), the rest of
// the board blank: a short last group never joins a row of three.
puzzles::TextCells GroupedCells(std::string_view grouped) {
  puzzles::TextCells cells;
  cells.fill(" ");
  std::size_t group = 0, letter = 0;
  for (const char c : grouped) {
    if (c == ' ') {
      ++group;
      letter = 0;
      continue;
    }
    const std::size_t cell = group / 3 * static_cast<std::size_t>(kBoardColumns) + group % 3 * 6 + letter++;
    cells[cell] = std::string(1, c);
  }
  return cells;
}

}  // namespace

int ImportPuzzle(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  const Messages messages("import", err);
  platform::DosFiles files(options.target.folder);
  const auto resolved = Resolve(files, options.target, messages);
  if (!resolved) return 2;

  std::string error;
  // Text pasted from a web page or a newspaper: its typographic marks in their plain forms.
  std::vector<std::string> replaced;
  std::string pasted = puzzles::PlainTypography(options.text, replaced);
  for (const std::string& kind : replaced) messages.Say("replaced " + kind);
  // Coded as a newspaper codes it: letters with accents as their base letters.
  int folded = 0;
  if (options.encode) pasted = puzzles::FoldAccents(pasted, folded);
  std::string text = options.encode ? pasted : board::Capitals(pasted);
  std::optional<puzzles::TextCells> cells;
  if (options.groups) {
    const auto grouped = GroupedLetters(text, error);
    if (!grouped) return messages.Fail(error);
    cells = GroupedCells(*grouped);
  } else {
    cells = puzzles::LayOut(text, error);
  }
  if (!cells) return messages.Fail(error);
  puzzles::TextCells coded = *cells;
  if (options.encode) {
    puzzles::SeededRandom random(options.seed.value_or(puzzles::FreshSeed()));
    coded = EncodeCells(*cells, puzzles::RandomKey(random));
  }
  if (int write_status = WritePuzzle(files, *resolved, coded, messages)) return write_status;
  if (folded)
    messages.Say("folded " + std::to_string(folded) + (folded == 1 ? " letter" : " letters") +
                 " with accents to their base letters");
  if (options.encode) KeepPlainText(coded, *cells, messages, options.language);
  out << resolved->shown_name << "\n";
  return 0;
}

}  // namespace wordloom::companions
