/*
 * Runs the full-screen menu from which the user saves, loads, deletes and lists puzzle files.
 * RunUtilitiesMenu redraws the screen, waits for a key and calls one action, then starts over
 * until a key with no action ends the loop. Save, load and delete ask for a name first and stop
 * there when the user cancels. File errors are raised through the console, and these three learn
 * the outcome from a FileOperation, which reads a marker in the shared Program and so must exist
 * before the file work starts.
 */
#include "files/utilities_menu.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "console/line_input.h"
#include "files/puzzle_file.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/pc_keys.h"

namespace wordloom::files {

namespace {

namespace scan = platform::scan;

constexpr int kMenuColour = 11;
constexpr int kFrameColour = 3;
constexpr int kActionWordColour = 14;
constexpr int kDoneColour = 12;
constexpr int kListingColour = 9;
constexpr int kDialogColumn = 11;
// A longer name cancels the dialog; it is not cut to fit.
constexpr std::size_t kLongestName = 7;
// The length ListingEntry gives an 8.3 name: 8 for the name, 4 for the dot and extension, 6 for
// the directory mark. The line breaks of the listing rest on it, so change both together.
constexpr std::size_t kListingEntryWidth = 18;

// A function key comes as two characters, a NUL and the scan code, so an ordinary one-character
// key fails on the size alone. The cast keeps codes above 127 comparable where char is signed.
bool IsExtendedKey(const std::string& key, std::uint8_t scan_code) {
  return key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) == scan_code;
}

void PrintAt(console::Console& console, int row, int column, std::string_view text) {
  console.SetTextCursor(row, column);
  console.WriteText(text, true);
}

// Marks a file operation for the error handler, which then reports its errors and lets
// the menu go on; the mark goes whichever way the operation ends.
class FileOperation {
 public:
  explicit FileOperation(board::Program& program) : program_(program) {
    // A marker left by an earlier error would make Succeeded report failure for an operation that
    // went well.
    program_.missing_file_marker.clear();
    program_.file_operation_running = true;
  }
  ~FileOperation() { program_.file_operation_running = false; }
  // A copy's destructor would take the mark away while the first operation still runs.
  FileOperation(const FileOperation&) = delete;
  FileOperation& operator=(const FileOperation&) = delete;

  // True when no error was reported since the operation began.
  bool Succeeded() const { return program_.missing_file_marker.empty(); }

 private:
  board::Program& program_;
};

// ==== The menu screen ====

void DrawMenuScreen(board::Program& program) {
  auto& console = program.console;
  console.ClearScreen();
  console.SetColour(kMenuColour, 0);
  board::DrawBoardFrame(console, kFrameColour);
  PrintAt(console, 2, 14, "UTILITIES MENU");
  PrintAt(console, 4, kDialogColumn, "  - Crypto files -");
  PrintAt(console, 6, kDialogColumn, "     F2 = Save");
  PrintAt(console, 7, kDialogColumn, "     F3 = Load");
  PrintAt(console, 8, kDialogColumn, "     F4 = Delete");
  PrintAt(console, 9, kDialogColumn, "     F5 = Directory");
  PrintAt(console, 10, kDialogColumn, "Any key = Exit menu");
}

// ==== Dialogs ====

enum class Action { kSave, kLoad, kDelete };

// Asks for a name over the menu screen; the file name of the action, or nothing when the
// user cancelled with an empty name or one too long.
std::optional<std::string> AskFileName(board::Program& program, Action action) {
  auto& console = program.console;
  console.SetTextCursor(13, kDialogColumn);
  console.SetColour(kActionWordColour);
  console.WriteText(action == Action::kSave ? "SAVE" : action == Action::kLoad ? "LOAD" : "DELETE", false);
  console.SetColour(kMenuColour);
  console.WriteText(action == Action::kLoad ? " CRYPTO FILE - " : " CRYPTO FILE -", true);
  PrintAt(console, 15, kDialogColumn, "Extension '.CRP'");
  PrintAt(console, 16, kDialogColumn, "will be added.");
  PrintAt(console, 21, kDialogColumn, "(Enter will cancel)");
  if (action == Action::kLoad) program.missing_file_marker.clear();
  console.SetTextCursor(18, kDialogColumn);
  const std::string typed_name = console::PromptInput(console, "Flnm");
  // "PUZZLE1" has seven characters and gives "PUZZLE1.crp"; "PUZZLE12" has eight and cancels just
  // as an empty name does.
  if (typed_name.empty() || typed_name.size() > kLongestName) return std::nullopt;
  return typed_name + ".crp";
}

void ShowDoneMessage(console::Console& console) {
  // The two lines cover the dialog's hint on rows 15 and 16 without clearing: each starts in the
  // same column and is longer than the text below it (19 characters over 16, 15 over 14).
  console.SetColour(kDoneColour);
  PrintAt(console, 15, kDialogColumn, "Done! Press any key");
  PrintAt(console, 16, kDialogColumn, "    to continue");
  console.WaitKey();
}

// ==== The actions ====

void Save(board::Program& program) {
  const auto file_name = AskFileName(program, Action::kSave);
  if (!file_name) return;
  // The marker is tested here too, so that a save that failed is never reported done.
  const FileOperation operation(program);
  WritePuzzleFile(program, *file_name);
  if (operation.Succeeded()) ShowDoneMessage(program.console);
}

void Load(board::Program& program) {
  const auto file_name = AskFileName(program, Action::kLoad);
  if (!file_name) return;
  const FileOperation operation(program);
  // The file is read and decoded in full before any cell changes, so after an error the board is
  // still the one the user had.
  ReadPuzzleFile(program, *file_name);
  if (operation.Succeeded()) ShowDoneMessage(program.console);
}

void Delete(board::Program& program) {
  const auto file_name = AskFileName(program, Action::kDelete);
  if (!file_name) return;
  const FileOperation operation(program);
  platform::DosFiles::BeforeDelete keep_board;
  // Without a watcher the callback stays empty, and no deleted file is decoded for a report. With
  // one, BoardOfFile still yields the readable pairs of a file that breaks off early.
  if (program.watcher) {
    keep_board = [&program](std::string_view entry_name, std::string_view bytes) {
      board::ReportLoss(program, BoardOfFile(bytes), "deleted " + std::string(entry_name));
    };
  }
  if (int error = program.console.machine().files().DeleteMatching(*file_name, keep_board))
    program.console.RaiseError(error);
  if (operation.Succeeded()) ShowDoneMessage(program.console);
}

void Directory(board::Program& program) {
  auto& console = program.console;
  console.ClearScreen();
  console.SetColour(kMenuColour);
  PrintAt(console, 6, 1, "Directory of .CRP files (Cryptograms)");
  console.SetColour(kListingColour);
  console.SetTextCursor(8, 1);
  {
    // The inner block ends the operation before the wait for a key, so the mark is not left set
    // while the user reads the list.
    const FileOperation operation(program);
    PrintDirectoryListing(program, "*.CRP");
  }
  console.SetColour(kMenuColour);
  console.WriteText("", true);
  console.WriteText("Press any key to continue . . .", true);
  console.WaitKey();
}

std::string ListingEntry(const platform::DirectoryEntry& entry) {
  std::string text = entry.name;
  // Taking the larger size pads a short name but never cuts a long one. "ABC" with extension "CRP"
  // becomes "ABC", five blanks, ".CRP" and six blanks: 18 characters. An empty extension becomes
  // four blanks, without a dot.
  text.resize(std::max<std::size_t>(text.size(), 8), ' ');
  std::string extension = entry.extension.empty() ? "" : "." + entry.extension;
  extension.resize(std::max<std::size_t>(extension.size(), 4), ' ');
  text += extension;
  text += entry.directory ? "<DIR> " : "      ";
  return text;
}

}  // namespace

void PrintDirectoryListing(board::Program& program, std::string_view pattern) {
  auto& console = program.console;
  platform::DirectoryListing listing;
  const int error = console.machine().files().ListDirectory(pattern, listing);
  // No match is held back until the directory line is out; any other error is raised before
  // anything is printed.
  if (error != platform::dos_error::kNone && error != platform::dos_error::kFileNotFound)
    return console.RaiseError(error);
  console.WriteText(listing.current_directory, true);
  if (error != platform::dos_error::kNone) return console.RaiseError(error);
  for (const auto& entry : listing.entries) {
    console.WriteText(ListingEntry(entry), false);
    const std::size_t column_from_0 = static_cast<std::size_t>(console.cursor_column() - 1);
    // Breaks the line when another entry would reach or pass the right edge. With 80 columns the
    // third entry ends at 54, and 54 + 18 = 72 stays on the line; the fourth ends at 72, and 90
    // breaks it.
    if (column_from_0 + kListingEntryWidth >= static_cast<std::size_t>(console.columns())) console.LineEnd();
  }
  console.LineEnd();
  // In the console's number format (a blank for the sign, the digits, a blank), as one
  // item. The count is shown whole: today's drives hold more than a 32-bit count, and a
  // cut or wrapped figure would be wrong.
  console.WriteText(" " + std::to_string(listing.free_bytes) + " ", false);
  console.WriteText("Bytes free", true);
}

void RunUtilitiesMenu(board::Program& program) {
  auto& console = program.console;
  for (;;) {
    // Drawn anew on each round, because the dialogs and the listing write over the menu.
    DrawMenuScreen(program);
    std::string menu_key;
    do {
      menu_key = console.PollKey();
    } while (menu_key.empty());
    if (IsExtendedKey(menu_key, scan::kF2)) {
      Save(program);
    } else if (IsExtendedKey(menu_key, scan::kF3)) {
      Load(program);
    } else if (IsExtendedKey(menu_key, scan::kF4)) {
      Delete(program);
    } else if (IsExtendedKey(menu_key, scan::kF5)) {
      Directory(program);
    } else {
      console.ClearScreen();
      return;
    }
  }
}

}  // namespace wordloom::files
