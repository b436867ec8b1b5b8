// The whole program driven by a long stream of random keys, in a scratch directory, with
// what must hold at every moment checked each time the program waits for a
// key. The stream leans towards the keys the modes and the menu use; names are typed
// into the menu's prompt, and now and then the session ends with Esc, a "q" typed ahead,
// or Ctrl-C at the prompt, and a new run starts in the same directory.
//
// WORDLOOM_RANDOM_SEED and WORDLOOM_RANDOM_KEYS set the seed and the number of keys (the
// defaults keep the suite quick); a failure names both, so that it can be run again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_flow.h"
#include "board/board.h"
#include "board/program.h"
#include "console/console.h"
#include "platform/cell_reader.h"
#include "platform/dos_files.h"
#include "platform/glyphs.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom {
namespace {

namespace fs = std::filesystem;
namespace scan = platform::scan;
namespace chr = platform::chr;
using platform::Key;

constexpr std::uint32_t kDefaultSeed = 1986;
constexpr long kDefaultKeys = 6000;
constexpr int kKeysUsedUp = -101;  // exit status of a run whose key budget ran out
constexpr int kStopped = -102;     // exit status of a run stopped at a failed check

long FromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtol(text, nullptr, 10);
}

// ==== Board state, as the program keeps it ====

struct BoardState {
  std::vector<std::string> cipher, answer, pool;
  board::BoardCursor cursor;

  static BoardState Of(const board::Board& board) {
    BoardState state;
    for (int i = 1; i <= kBoardCells; ++i) {
      state.cipher.push_back(board.Cipher(i));
      state.answer.push_back(board.Answer(i));
    }
    for (int k = 1; k <= board::kPoolSize; ++k) state.pool.push_back(board.Pool(k));
    state.cursor = board.cursor;
    return state;
  }
  bool operator==(const BoardState&) const = default;
};

std::string Letter(int k) { return std::string(1, static_cast<char>('a' + k - 1)); }

// The pool holds exactly the lower-case letters that no answer cell holds.
bool PoolMatchesAnswers(const BoardState& s) {
  for (int k = 1; k <= board::kPoolSize; ++k) {
    const bool held = std::find(s.answer.begin(), s.answer.end(), Letter(k)) != s.answer.end();
    if (s.pool[static_cast<std::size_t>(k - 1)] != (held ? " " : Letter(k))) return false;
  }
  return true;
}

// The board on which a guess keeps the pool matching the answers: every answer one
// character or none, cells of one coded text holding one guess, and each lower-case
// guess belonging to one coded text only. A guess then returns exactly the letter that
// leaves the board and takes exactly the one that comes onto it. (Edit mode can break
// this by retyping coded cells under their guesses, and a load by what the file holds;
// the program then returns or keeps letters by the cursor cell alone.)
// A coded text as solve mode compares it: a to z folded to capitals.
std::string FoldedCode(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool GuessKeepsPool(const BoardState& s) {
  std::map<std::string, std::string> guess_of_code;
  std::map<std::string, std::string> code_of_letter;
  for (std::size_t i = 0; i < s.cipher.size(); ++i) {
    const std::string& guess = s.answer[i];
    if (guess.size() > 1) return false;
    const std::string code = FoldedCode(s.cipher[i]);
    const auto [at, fresh] = guess_of_code.emplace(code, guess);
    if (!fresh && at->second != guess) return false;
    if (guess.size() == 1 && guess[0] >= 'a' && guess[0] <= 'z') {
      const auto [c, new_letter] = code_of_letter.emplace(guess, code);
      if (!new_letter && c->second != code) return false;
    }
  }
  return true;
}

bool CursorConsistent(const board::BoardCursor& c) {
  if ((c.x - 80) % 8 != 0 || (c.y - 48) % 24 != 0) return false;
  const int column = (c.x - 80) / 8 + 1;
  const int row = (c.y - 48) / 24 + 1;
  return column >= 1 && column <= 20 && row >= 1 && row <= 6 && c.index == 20 * (row - 1) + column;
}

// ==== Reading the picture ====

using testing::ReadsAs;

bool SameUpToLastRowAndColumn(unsigned char a, unsigned char b) {
  const auto& glyphs = platform::WorkingModeGlyphs();
  for (std::size_t r = 0; r + 1 < glyphs[a].size(); ++r) {
    if ((glyphs[a][r] & 0xFE) != (glyphs[b][r] & 0xFE)) return false;
  }
  return true;
}

int ReadAt(const platform::Screen& screen, int row, int column) {
  const auto cell = platform::ReadCell(screen, row, column);
  if (cell.kind == platform::CellReading::Kind::kUnknown) return -1;
  return cell.kind == platform::CellReading::Kind::kCharacter ? cell.code : ' ';
}

// A cell text that the board drawing shows as one character in its own cell: none, or one
// character that is no control code of the console's output.
bool DrawnInItsCell(const std::string& text) {
  if (text.size() > 1) return false;
  if (text.empty()) return true;
  const auto c = static_cast<unsigned char>(text[0]);
  return c != 7 && c != 9 && c != 10 && c != 11 && c != 12 && c != 13 && (c < 28 || c > 31);
}

using Rows = std::vector<std::string>;  // text rows 1 to 25 as read back from the picture

// The rows of the picture, all 25 of them unless row 2 holds a mode's caption: the modes
// show nothing else that the checks read beyond row 4 and the board.
Rows ReadRows(const platform::Screen& screen) {
  Rows rows(platform::kTextRows, std::string());
  rows[1] = testing::ScreenRow(screen, 2);
  const bool mode = rows[1].find("EDIT/ENTER  CRYPTOGRAM") != std::string::npos ||
                    rows[1].find("SOLVE CRYPTOGRAM") != std::string::npos;
  for (int row = 1; row <= platform::kTextRows; ++row) {
    if (row != 2 && (!mode || row == 4)) rows[static_cast<std::size_t>(row - 1)] = testing::ScreenRow(screen, row);
  }
  return rows;
}

bool Shows(const Rows& rows, std::string_view text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

bool ScreenBlank(const platform::Screen& screen) {
  const auto& pixels = screen.pixels();
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
}

// What the program waits in, as the picture shows it (and, for the main loop's poll right
// after solve mode, as the key just typed tells).
enum class Waiting {
  kTitle,
  kInstructions,
  kMainLoop,
  kEdit,
  kSolve,
  kMenu,
  kPrompt,
  kDone,
  kReport,
  kDirectory,
  kBreak,
  kUnknown
};

const char* NameOf(Waiting w) {
  static constexpr const char* kNames[] = {"title",        "instructions", "main loop", "edit mode",
                                           "solve mode",   "menu",         "prompt",    "done message",
                                           "error report", "directory",    "break",     "unknown screen"};
  return kNames[static_cast<int>(w)];
}

bool SendsToEditMode(Waiting w) { return w == Waiting::kEdit || w == Waiting::kMainLoop; }

enum class Dialog { kNone, kSave, kLoad, kDelete };

// The typed entry of a dialog: its value by the line input's rules, when known.
struct Entry {
  enum Kind { kUnknown, kRefused, kValue } kind = kUnknown;
  std::string value;
};

// Names typed at the prompt, with the value each gives.
struct TypedName {
  std::string_view typed;
  Entry entry;
};
const std::vector<TypedName>& TypedNames() {
  static const std::vector<TypedName> names = {
      {"a", {Entry::kValue, "a"}},
      {"b", {Entry::kValue, "b"}},
      {"puz", {Entry::kValue, "puz"}},
      {"x1", {Entry::kValue, "x1"}},
      {"Zed", {Entry::kValue, "Zed"}},
      {"seven77", {Entry::kValue, "seven77"}},
      {"eightchr", {Entry::kValue, "eightchr"}},
      {"\"b\"", {Entry::kValue, "b"}},
      {"  a  ", {Entry::kValue, "a"}},
      {"a,b", {Entry::kRefused, ""}},
      {"many", {Entry::kValue, "many"}},
      {"odd", {Entry::kValue, "odd"}},
      {"long", {Entry::kValue, "long"}},
      {"nuls", {Entry::kValue, "nuls"}},
      {"dir", {Entry::kValue, "dir"}},
      {"locked", {Entry::kValue, "locked"}},
      {"missing", {Entry::kValue, "missing"}},
      {"*", {Entry::kValue, "*"}},
      {"p*", {Entry::kValue, "p*"}},
      {"?", {Entry::kValue, "?"}},
  };
  return names;
}

// ==== Files made beforehand ====

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string QuotedLines(const Pairs& pairs) {
  std::string bytes;
  for (const auto& [cipher, answer] : pairs) bytes += "\"" + cipher + "\"\r\n\"" + answer + "\"\r\n";
  return bytes;
}

// Puzzle files that a load must refuse or take whole, with what a good one gives.
struct Seed {
  std::string name;  // the file, as the program names it
  std::string bytes;
  std::optional<Pairs> gives;  // nothing: the load must be refused
  bool directory = false;
  bool unreadable = false;
};

std::vector<Seed> Seeds() {
  Pairs many(125, {"m", ""});
  for (std::size_t i = 120; i < many.size(); ++i) many[i] = {"z", "z"};  // beyond the board
  std::vector<Seed> seeds = {
      {"MANY.CRP", QuotedLines(many), Pairs(120, {"m", ""})},
      {"NULS.CRP", std::string("\"Q\0\"\r\n\"\0t\"\r\nE\0\r\nh\r\n", 19), Pairs{{"Q", "t"}, {"E", "h"}}},
      {"LONG.CRP", QuotedLines({{std::string(300, 'L'), ""}, {"x", std::string(40, 'a')}}),
       Pairs{{std::string(300, 'L'), ""}, {"x", std::string(40, 'a')}}},
      {"ODD.CRP", "\"Q\"\r\n\"t\"\r\n\"E\"\r\n", std::nullopt},
      {"DIR.CRP", "", std::nullopt, true},
      {"LOCKED.CRP", QuotedLines({{"L", "k"}}), std::nullopt, false, true},
  };
  // Enough files for the listing to scroll its first rows away (24 or more).
  for (int n = 1; n <= 20; ++n) {
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    seeds.push_back({"FILL" + number + ".CRP", QuotedLines({{"F", number}}), Pairs{{"F", number}}});
  }
  return seeds;
}

// ==== The host that types the keys and checks the program ====

class SessionHost : public platform::Host {
 public:
  SessionHost(std::uint32_t seed, long keys, fs::path work)
      : random_(seed), seed_(seed), budget_(keys), work_(std::move(work)) {}

  // A new run of the program in the same directory; puzzle files deleted by earlier runs
  // are made again.
  void BeginRun(const board::Program& program) {
    program_ = &program;
    keys_this_run_ = 0;
    previous_.reset();
    dialog_ = Dialog::kNone;
    after_solve_enter_ = false;
    q_typed_ = false;
    end_expected_ = false;
    overdrawn_ = false;
    plan_.clear();
    for (const Seed& seed : Seeds()) {
      const fs::path path = work_ / seed.name;
      if (fs::exists(path)) continue;
      if (seed.directory) {
        fs::create_directory(path);
      } else {
        std::ofstream(path, std::ios::binary) << seed.bytes;
        if (seed.unreadable) fs::permissions(path, fs::perms::none);
      }
      expected_load_.erase(seed.name);
      if (seed.gives) expected_load_[seed.name] = *seed.gives;
      refused_load_.erase(seed.name);
      if (!seed.gives) refused_load_.insert(seed.name);
    }
    ++runs_;
  }

  // The run ended: by the budget, a failed check, or the program itself. Only Esc in a
  // mode, a "q" typed ahead of a pass, Ctrl-C or Ctrl-Break at the prompt and a reported
  // fatal error may end it.
  void EndRun(int status, const platform::Screen& screen) {
    program_ = nullptr;
    if (status == kKeysUsedUp || status == kStopped) return;
    // A break ends the program with 130, as a shell reports SIGINT; every other end with 0.
    const int expected = last_.where == Waiting::kBreak ? platform::kBreakExitStatus : 0;
    if (status != expected) return Fail("the program ended with status " + std::to_string(status), screen);
    if (last_.key == platform::CharacterKey(chr::kEsc) &&
        (SendsToEditMode(last_.where) || last_.where == Waiting::kSolve))
      return ++ends_by_esc_, void();
    if (last_.where == Waiting::kBreak) return ++ends_by_break_, void();
    if (end_expected_) return ++ends_by_q_, void();
    if (testing::ScreenRow(screen, 11).substr(14, 8) == "ERROR = ") {
      fatal_errors_.push_back(testing::ScreenRow(screen, 11));
      return;
    }
    Fail("the program ended after a key that does not end it", screen);
  }

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override {
    Step(screen, keys, true);
  }
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override {
    Step(screen, keys, false);
  }
  void Bell() override {}
  void Finish(const platform::Screen&) override {}

  long keys_left() const { return budget_ - keys_sent_; }
  const std::string& failure() const { return failure_; }
  std::string Summary() const {
    std::ostringstream out;
    out << "seed " << seed_ << ": " << keys_sent_ << " keys in " << runs_ << " runs (ended by Esc " << ends_by_esc_
        << ", by q " << ends_by_q_ << ", by break " << ends_by_break_ << ", by fatal error "
        << fatal_errors_.size() << "); saves " << saves_ << ", loads " << loads_ << " (" << checked_loads_
        << " compared with the file), refused " << reports_ << ", pool checks " << pool_checks_
        << ", picture checks " << picture_checks_;
    return out.str();
  }
  const std::vector<std::string>& fatal_errors() const { return fatal_errors_; }

 private:
  struct Sent {
    Key key;
    Waiting where = Waiting::kUnknown;
  };

  // ---- One wait of the program ----

  void Step(const platform::Screen& screen, platform::TypeAheadBuffer& keys, bool polling) {
    if (program_ == nullptr || !failure_.empty()) throw platform::ProcessExit{kStopped};
    const Rows rows = ReadRows(screen);
    const Waiting now = Classify(rows, screen, polling);
    const BoardState state = BoardState::Of(program_->board);
    Check(screen, rows, now, state);
    if (!failure_.empty()) throw platform::ProcessExit{kStopped};
    previous_ = Previous{now, state,
                         GuessKeepsPool(state) && PoolMatchesAnswers(state) && now != Waiting::kTitle &&
                             now != Waiting::kInstructions};
    after_solve_enter_ = false;
    if (keys_sent_ >= budget_) throw platform::ProcessExit{kKeysUsedUp};
    Type(now, keys);
  }

  Waiting Classify(const Rows& rows, const platform::Screen& screen, bool polling) const {
    if (Shows(rows, "Hit any key to return to system")) return Waiting::kBreak;
    // A long listing scrolls its heading away; its free bytes stay.
    if ((Shows(rows, "Directory of .CRP files (Cryptograms)") || Shows(rows, " Bytes free")) &&
        Shows(rows, "Press any key to continue . . ."))
      return Waiting::kDirectory;
    if (Shows(rows, "Hit any key to retry")) return Waiting::kReport;
    if (Shows(rows, "Done! Press any key")) return Waiting::kDone;
    if (!polling && Shows(rows, "Flnm? ")) return Waiting::kPrompt;
    if (polling && Shows(rows, "UTILITIES MENU")) return Waiting::kMenu;
    if (Shows(rows, "WORDLOOM  INSTRUCTIONS")) return Waiting::kInstructions;
    const std::string& caption = rows[1];
    if (caption.find("EDIT/ENTER  CRYPTOGRAM") != std::string::npos) return Waiting::kEdit;
    if (caption.find("SOLVE CRYPTOGRAM") != std::string::npos)
      return after_solve_enter_ ? Waiting::kMainLoop : Waiting::kSolve;
    if (keys_this_run_ == 0) return Waiting::kTitle;
    if (polling && ScreenBlank(screen)) return Waiting::kMainLoop;
    return Waiting::kUnknown;
  }

  // ---- The checks ----

  void Check(const platform::Screen& screen, const Rows& rows, Waiting now, const BoardState& state) {
    if (now == Waiting::kUnknown) return Fail("the picture shows no screen the program has", screen);
    if (now == Waiting::kMenu || (now == Waiting::kMainLoop && ScreenBlank(screen))) overdrawn_ = false;
    if (!CursorConsistent(state.cursor)) return Fail("the board cursor's fields disagree", screen);
    if (end_expected_) return Fail("the pass that began with a typed-ahead q did not end the program", screen);
    CheckNothingLost(screen, now, state);
    CheckPool(screen, now, state);
    CheckEntry(screen, now, state);
    if (now == Waiting::kEdit || now == Waiting::kSolve || now == Waiting::kMainLoop)
      CheckPicture(screen, rows, now, state);
    if (now == Waiting::kDirectory && !Shows(rows, "Hit any key to retry")) CheckListing(screen, rows);
    if (now == Waiting::kDone || now == Waiting::kReport) CheckDirectoryContents(screen);
  }

  // Each key changes only what its rule lets it change; a failed file operation changes
  // nothing at all.
  void CheckNothingLost(const platform::Screen& screen, Waiting now, const BoardState& state) {
    if (!previous_) return;
    const BoardState& before = previous_->state;
    const Waiting where = previous_->where;
    if (where == Waiting::kTitle || where == Waiting::kInstructions) {
      if (now != Waiting::kMainLoop) {
        if (!(state == before)) Fail("the title or the instructions changed the board", screen);
        return;
      }
      for (int i = 0; i < kBoardCells; ++i) {
        if (state.cipher[static_cast<std::size_t>(i)] != " " || state.answer[static_cast<std::size_t>(i)] != " ")
          return Fail("after the title a cell does not hold one blank", screen);
      }
      return;
    }
    if (SendsToEditMode(where)) {
      if (state.answer != before.answer || state.pool != before.pool)
        return Fail("edit mode changed an answer cell or the pool", screen);
      std::vector<std::string> cipher = before.cipher;
      const Key& key = last_.key;
      if (key == platform::ExtendedKey(scan::kDelete)) {
        std::fill(cipher.begin(), cipher.end(), "");
      } else if (TypesCharacter(key)) {
        // Edit mode puts the cursor on cell 1 when it is entered from the main loop.
        const int index = where == Waiting::kMainLoop ? 1 : before.cursor.index;
        cipher[static_cast<std::size_t>(index - 1)] = std::string(1, static_cast<char>(key.character));
      }
      if (state.cipher != cipher) Fail("edit mode changed other cipher cells than the key's", screen);
      return;
    }
    if (where == Waiting::kSolve) {
      if (state.cipher != before.cipher) return Fail("solve mode changed a cipher cell", screen);
      // A guess over a coded cell fills every cell of that coded text, unless the guess
      // is on the board already (a blank never is); Delete empties every answer cell.
      std::vector<std::string> answer = before.answer;
      const Key& key = last_.key;
      if (key == platform::ExtendedKey(scan::kDelete)) {
        std::fill(answer.begin(), answer.end(), "");
      } else if (TypesCharacter(key)) {
        const std::string& coded = before.cipher[static_cast<std::size_t>(before.cursor.index - 1)];
        // A capital is typed as its lower-case letter.
        const char typed = static_cast<char>(key.character);
        const std::string guess(1, typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : typed);
        const bool refused = guess != " " && std::find(answer.begin(), answer.end(), guess) != answer.end();
        if (coded != " " && !coded.empty() && !refused) {
          for (std::size_t i = 0; i < answer.size(); ++i) {
            if (FoldedCode(before.cipher[i]) == FoldedCode(coded)) answer[i] = guess;
          }
        }
      }
      if (state.answer != answer) Fail("solve mode changed other answer cells than the key's", screen);
      return;
    }
    // The menu, its dialogs and reports: nothing changes but by a good load.
    const bool loaded = now == Waiting::kDone && dialog_ == Dialog::kLoad && where == Waiting::kPrompt;
    if (loaded) {
      if (!(state.cursor == before.cursor)) Fail("the load moved the board cursor", screen);
      return;
    }
    if (!(state == before)) Fail(std::string("the board changed in the ") + NameOf(where), screen);
  }

  void CheckPool(const platform::Screen& screen, Waiting now, const BoardState& state) {
    if (!previous_) return;
    const Waiting where = previous_->where;
    const bool after_title = (where == Waiting::kTitle || where == Waiting::kInstructions) &&
                             now == Waiting::kMainLoop;
    const bool after_erase = where == Waiting::kSolve && last_.key == platform::ExtendedKey(scan::kDelete);
    const bool after_load = now == Waiting::kDone && dialog_ == Dialog::kLoad && where == Waiting::kPrompt;
    if (!(previous_->pool_kept || after_title || after_erase || after_load)) return;
    ++pool_checks_;
    if (!PoolMatchesAnswers(state))
      Fail("the letter pool does not hold exactly the letters no answer holds", screen);
  }

  // What the prompt's entry led to: asked again, cancelled, or a file operation; what a
  // save wrote comes back whole from a load.
  void CheckEntry(const platform::Screen& screen, Waiting now, const BoardState& state) {
    if (!submitted_) return;
    const Submission sub = *submitted_;
    submitted_.reset();
    if (sub.entry.kind == Entry::kRefused) {
      if (now != Waiting::kPrompt) Fail("an entry with a comma was not asked for again", screen);
      return;
    }
    if (sub.entry.kind == Entry::kValue && (sub.entry.value.empty() || sub.entry.value.size() > 7)) {
      if (now != Waiting::kMenu) Fail("an empty or too long name did not cancel the dialog", screen);
      return;
    }
    if (now != Waiting::kDone && now != Waiting::kReport) {
      if (sub.entry.kind == Entry::kValue) Fail("a name did not lead to a done message or a report", screen);
      if (now != Waiting::kMenu && now != Waiting::kPrompt) Fail("an entry led nowhere", screen);
      return;
    }
    if (now == Waiting::kReport) ++reports_;
    const std::optional<std::string> file = sub.entry.kind == Entry::kValue
                                                ? std::optional(platform::FoldToCapitals(sub.entry.value) + ".CRP")
                                                : std::nullopt;
    switch (sub.dialog) {
      case Dialog::kSave:
        if (now != Waiting::kDone) {
          if (file && !RefusedSave(*file) && file->find_first_of("*?") == std::string::npos)
            Fail("a save under a good name was refused", screen);
          return;
        }
        ++saves_;
        if (!file) {
          // Some file was written over: only what no save can change stays known.
          expected_load_.clear();
          std::erase_if(refused_load_, [](const std::string& name) { return !RefusedSave(name); });
          return;
        }
        if (RefusedSave(*file))
          return Fail("a save over a read-only file or a directory was reported done", screen);
        if (!fs::is_regular_file(work_ / *file)) return Fail("a save reported done left no file", screen);
        refused_load_.erase(*file);
        expected_load_.erase(*file);
        if (std::none_of(state.cipher.begin(), state.cipher.end(), HasEndOfData) &&
            std::none_of(state.answer.begin(), state.answer.end(), HasEndOfData)) {
          Pairs pairs;
          for (int i = 0; i < kBoardCells; ++i)
            pairs.emplace_back(state.cipher[static_cast<std::size_t>(i)],
                               state.answer[static_cast<std::size_t>(i)]);
          expected_load_[*file] = std::move(pairs);
        }
        return;
      case Dialog::kLoad:
        if (now == Waiting::kDone) ++loads_;
        if (!file) return;
        if (refused_load_.count(*file) && now == Waiting::kDone)
          return Fail("a bad puzzle file was loaded", screen);
        if (const auto it = expected_load_.find(*file); it != expected_load_.end()) {
          if (now != Waiting::kDone) return Fail("a good puzzle file could not be loaded", screen);
          CheckLoaded(screen, it->second, state);
        }
        return;
      case Dialog::kDelete:
        // Whatever was deleted, no file is expected any more.
        for (auto it = expected_load_.begin(); it != expected_load_.end();)
          it = fs::exists(work_ / it->first) ? std::next(it) : expected_load_.erase(it);
        return;
      case Dialog::kNone:
        return Fail("an entry without a dialog", screen);
    }
  }

  // A key of a mode's table's last row: a character the mode takes as cell text.
  static bool TypesCharacter(const Key& key) {
    return !key.extended() && !key.ctrl_break && key.character != chr::kBackspace && key.character != chr::kTab &&
           key.character != chr::kEnter && key.character != chr::kEsc;
  }
  static bool HasEndOfData(const std::string& text) { return text.find('\x1A') != std::string::npos; }
  static bool RefusedSave(const std::string& file) { return file == "DIR.CRP" || file == "LOCKED.CRP"; }

  // The cells of a load: the file's pairs from cell 1 on, the cells after them as they
  // were. The capital X may come back as the double quote it stands for.
  void CheckLoaded(const platform::Screen& screen, const Pairs& pairs, const BoardState& state) {
    ++checked_loads_;
    const auto same = [](const std::string& written, const std::string& read) {
      return written == read || (written == "X" && read == "\"");
    };
    const BoardState& before = previous_->state;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kBoardCells); ++i) {
      const bool from_file = i < pairs.size();
      const std::string& cipher = from_file ? pairs[i].first : before.cipher[i];
      const std::string& answer = from_file ? pairs[i].second : before.answer[i];
      if (!same(cipher, state.cipher[i]) || !same(answer, state.answer[i]))
        return Fail("cell " + std::to_string(i + 1) + " is not what the file holds", screen);
    }
  }

  // Both row sets, the letters panel (when on screen), the frame and the cursor box show
  // what the board holds: the box whatever the cells hold, since it is drawn anew on
  // every poll; the rest only while every cell is drawn in its own place, since a longer
  // text or a control code runs over the rest of the screen.
  void CheckPicture(const platform::Screen& screen, const Rows& rows, Waiting now, const BoardState& state) {
    if (now != Waiting::kMainLoop) {
      const int x = state.cursor.x, y = state.cursor.y;
      if (screen.Pixel(x - 1, y - 9) != 12 || screen.Pixel(x + 7, y + 1) != 12)
        return Fail("the cursor box is not at the board cursor", screen);
    }
    // (A pool entry is drawn the same way: a longer guess that went back to the pool runs
    // out of its place in the panel.)
    const bool drawable = std::all_of(state.cipher.begin(), state.cipher.end(), DrawnInItsCell) &&
                          std::all_of(state.answer.begin(), state.answer.end(), DrawnInItsCell) &&
                          std::all_of(state.pool.begin(), state.pool.end(), DrawnInItsCell);
    // What such a text drew stays on the screen until the screen is cleared: the modes
    // redraw their rows over the picture, not the picture.
    if (!drawable) overdrawn_ = true;
    if (overdrawn_) return;
    ++picture_checks_;
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 20; ++c) {
        const auto i = static_cast<std::size_t>(20 * (r - 1) + c - 1);
        // The cursor box runs along the last pixel row or column of the cells of the
        // cursor and of its left neighbour, and erasing it where it was takes those
        // pixels from any glyph that reaches them; the rest of each glyph must show.
        const int index = static_cast<int>(i) + 1;
        const bool by_box = now != Waiting::kMainLoop &&
                            (index == state.cursor.index || (index + 1 == state.cursor.index && c < 20));
        if (!CellShown(screen, 3 * r + 3, 10 + c, state.cipher[i], 11, true, by_box) ||
            !CellShown(screen, 3 * r + 2, 10 + c, state.answer[i], 15, true, by_box))
          return Fail("the picture does not show cell " + std::to_string(index), screen);
      }
    }
    const bool panel_shown = rows[3].starts_with("Letters ");
    if (now == Waiting::kSolve && !panel_shown) return Fail("solve mode shows no letters panel", screen);
    if (panel_shown) {
      for (int p = 1; p <= 13; ++p) {
        for (int half = 0; half < 2; ++half) {
          const std::string& entry = state.pool[static_cast<std::size_t>(2 * p - 2 + half)];
          if (!CellShown(screen, p + 6, 3 + 3 * half, entry, 7, false, false))
            return Fail("the letters panel does not show pool entry " + std::to_string(2 * p - 1 + half), screen);
        }
      }
    }
    if (now == Waiting::kMainLoop) return;  // between the modes: the frame of the mode left
    const int frame = now == Waiting::kEdit ? 11 : 15;
    if (screen.Pixel(70, 20) != frame || screen.Pixel(250, 173) != frame)
      return Fail("the board frame is not in the mode's colour", screen);
  }

  // Whether the cell shows `text` in `colour`. With `edges_drawn_over`, the cell's last
  // pixel row and column may have been painted over: glyphs alike but there (";" and ":",
  // the blank and "_") cannot be told apart. With `line_on_it`, a line of another colour
  // lies there now, and its colour may be read.
  static bool CellShown(const platform::Screen& screen, int row, int column, const std::string& text, int colour,
                        bool edges_drawn_over, bool line_on_it) {
    const auto code = static_cast<unsigned char>(text.empty() ? ' ' : board::Capitals(text)[0]);
    const int read = ReadAt(screen, row, column);
    if (read < 0) return false;
    if (edges_drawn_over ? !SameUpToLastRowAndColumn(static_cast<unsigned char>(read), code)
                         : read != ReadsAs(code))
      return false;
    return line_on_it || read == ' ' || testing::CellColour(screen, row, column) == colour;
  }

  // The listing shows one entry for each puzzle file and directory named *.CRP.
  void CheckListing(const platform::Screen& screen, const Rows& rows) {
    std::size_t on_disk = 0;
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      on_disk += name.front() != '.' && platform::MatchesDosPattern("*.CRP", name);
    }
    // Where the entries went: written from row 9, two a row, then a line end, the free
    // bytes, an empty line and the prompt, each ending its line; a line end on row 24
    // scrolls rows 1 to 24 up. A long listing (24 files or more) scrolls its first rows
    // away, as the listing's rules allow.
    constexpr int kLastScrolledRow = 24;
    int row = 9, scrolled = 0;
    const auto line_end = [&] { row < kLastScrolledRow ? ++row : ++scrolled; };
    std::vector<int> entry_rows;  // each entry's row as written, before later scrolling
    for (std::size_t entry = 0; entry < on_disk; ++entry) {
      entry_rows.push_back(row + scrolled);
      if (entry % 2 == 1) line_end();
    }
    line_end();
    const int bytes_row = row + scrolled;
    for (int lines = 0; lines < 3; ++lines) line_end();  // the free bytes, "", the prompt
    const auto expected = static_cast<std::size_t>(
        std::count_if(entry_rows.begin(), entry_rows.end(), [&](int at) { return at - scrolled >= 1; }));
    const int first_row = std::max(1, 9 - scrolled);
    std::size_t shown = 0;
    for (int at = first_row; at <= static_cast<int>(rows.size()); ++at) {
      const std::string& text = rows[static_cast<std::size_t>(at - 1)];
      if (text.find("Bytes free") != std::string::npos) {
        if (at != bytes_row - scrolled)
          Fail("the listing's free bytes are on row " + std::to_string(at) + ", not " +
                   std::to_string(bytes_row - scrolled),
               screen);
        break;
      }
      for (std::size_t column : {std::size_t{0}, std::size_t{18}}) shown += text.substr(column + 8, 4) == ".CRP";
    }
    if (shown != expected)
      Fail("the listing shows " + std::to_string(shown) + " entries for " + std::to_string(on_disk) + " files (" +
               std::to_string(expected) + " of them on the screen)",
           screen);
  }

  // No temporary file is left beside the puzzle files, whatever the operation did.
  void CheckDirectoryContents(const platform::Screen& screen) {
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.' || !name.ends_with(".CRP"))
        return Fail("a file operation left " + name + " behind", screen);
    }
  }

  // ---- Choosing the keys ----

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random_)];
  }
  Key Character(char c) { return platform::CharacterKey(static_cast<std::uint8_t>(c)); }
  Key Extended(std::uint8_t s) { return platform::ExtendedKey(s); }

  // A character typed in a mode: mostly capitals for the coded text, lower-case letters
  // for guesses, and now and then anything else a cell can hold.
  Key CellCharacter(bool guess) {
    static const std::string kPunctuation = " .,'!?-\"X:;0123456789";
    if (Chance(0.03)) {
      // Any code, but those the board drawing would act on as control codes.
      static const std::vector<std::uint8_t> codes = [] {
        std::vector<std::uint8_t> out;
        for (int c = 1; c < 256; ++c) {
          if (DrawnInItsCell(std::string(1, static_cast<char>(c))) && c != chr::kEsc)
            out.push_back(static_cast<std::uint8_t>(c));
        }
        return out;
      }();
      return platform::CharacterKey(Pick(codes));
    }
    if (Chance(0.15))
      return Character(
          kPunctuation[std::uniform_int_distribution<std::size_t>(0, kPunctuation.size() - 1)(random_)]);
    const char base = (guess ? !Chance(0.1) : Chance(0.1)) ? 'a' : 'A';
    return Character(static_cast<char>(base + std::uniform_int_distribution<int>(0, 25)(random_)));
  }

  Key Arrow() {
    return Extended(Pick(std::vector<std::uint8_t>{scan::kLeft, scan::kRight, scan::kUp, scan::kDown}));
  }

  Key OtherExtended() {
    static const std::vector<std::uint8_t> scans = {59,
                                                    60,
                                                    61,
                                                    62,
                                                    63,
                                                    64,
                                                    65,
                                                    66,
                                                    67,
                                                    68,
                                                    scan::kHome,
                                                    scan::kEnd,
                                                    scan::kPageUp,
                                                    scan::kPageDown,
                                                    scan::kInsert,
                                                    scan::kShiftTab,
                                                    45 /* Alt-X */,
                                                    133 /* F11 */};
    return Extended(Pick(scans));
  }

  void Type(Waiting now, platform::TypeAheadBuffer& keys) {
    std::vector<Key> typed;
    const double p = std::uniform_real_distribution<double>(0, 1)(random_);
    switch (now) {
      case Waiting::kTitle:
        typed = {p < 0.1 ? Extended(scan::kF7) : CellCharacter(false)};
        break;
      case Waiting::kEdit:
      case Waiting::kMainLoop:
        typed = {p < 0.45     ? CellCharacter(false)
                 : p < 0.70   ? Arrow()
                 : p < 0.74   ? Character(chr::kBackspace)
                 : p < 0.755  ? Extended(scan::kDelete)
                 : p < 0.82   ? Character(chr::kEnter)
                 : p < 0.835  ? Character(chr::kTab)
                 : p < 0.885  ? Extended(scan::kF1)
                 : p < 0.905  ? OtherExtended()
                 : p < 0.91   ? platform::CtrlBreakKey()
                 : p < 0.9115 ? Character(chr::kEsc)
                              : CellCharacter(false)};
        break;
      case Waiting::kSolve:
        if (p < 0.005) {
          typed = {Character(chr::kEnter), Character('q')};  // "q" typed ahead of the next pass
          end_expected_ = q_typed_;
          q_typed_ = true;
          break;
        }
        typed = {p < 0.50     ? CellCharacter(true)
                 : p < 0.78   ? Arrow()
                 : p < 0.81   ? Character(chr::kBackspace)
                 : p < 0.84   ? Extended(scan::kDelete)
                 : p < 0.90   ? Character(chr::kEnter)
                 : p < 0.91   ? Character(chr::kTab)
                 : p < 0.94   ? OtherExtended()
                 : p < 0.9415 ? Character(chr::kEsc)
                              : CellCharacter(true)};
        if (typed[0] == Character(chr::kEnter)) {
          // Solve mode returns to the main loop, which ends the program when the pass
          // began with the "q"; otherwise its poll finds no key.
          after_solve_enter_ = !q_typed_;
          end_expected_ = q_typed_;
        }
        break;
      case Waiting::kMenu:
        typed = {p < 0.30   ? Extended(scan::kF2)
                 : p < 0.62 ? Extended(scan::kF3)
                 : p < 0.72 ? Extended(scan::kF4)
                 : p < 0.82 ? Extended(scan::kF5)
                 : p < 0.86 ? Character(chr::kEsc)
                 : p < 0.90 ? Extended(scan::kF1)
                 : p < 0.95 ? Character(chr::kEnter)
                            : CellCharacter(false)};
        dialog_ = typed[0] == Extended(scan::kF2)   ? Dialog::kSave
                  : typed[0] == Extended(scan::kF3) ? Dialog::kLoad
                  : typed[0] == Extended(scan::kF4) ? Dialog::kDelete
                                                    : Dialog::kNone;
        break;
      case Waiting::kPrompt:
        typed = {PromptKey()};
        break;
      case Waiting::kDone:
      case Waiting::kReport:
      case Waiting::kDirectory:
      case Waiting::kInstructions:
      case Waiting::kBreak:
        typed = {p < 0.5 ? CellCharacter(false) : p < 0.8 ? Character(chr::kEnter) : OtherExtended()};
        break;
      case Waiting::kUnknown:
        break;
    }
    if (now != Waiting::kPrompt) plan_.clear();
    if (!typed.empty()) last_ = {typed.front(), now};  // of a typed-ahead pair, the key that acts now
    for (const Key& key : typed) {
      keys.Push(key);
      ++keys_sent_;
      ++keys_this_run_;
      Log(key, now);
    }
  }

  // At the prompt: mostly a whole name and Enter, typed over several waits.
  Key PromptKey() {
    if (plan_.empty()) {
      const double p = std::uniform_real_distribution<double>(0, 1)(random_);
      Entry entry;
      if (p < 0.75) {
        const TypedName& name = Pick(TypedNames());
        for (char c : name.typed) plan_.push_back(Character(c));
        entry = name.entry;
      } else if (p < 0.83) {
        entry = {Entry::kValue, ""};
      } else if (p < 0.95) {
        static const std::vector<Key> editing = {
            Character('a'),          Character('Q'),          Character('7'),
            Character(' '),          Character('"'),          Character(','),
            Character('*'),          Character('.'),          Character(chr::kBackspace),
            Character(chr::kEsc),    Character(chr::kTab),    Extended(scan::kLeft),
            Extended(scan::kRight),  Extended(scan::kHome),   Extended(scan::kEnd),
            Extended(scan::kInsert), Extended(scan::kDelete), Extended(scan::kUp),
            Extended(scan::kF3)};
        for (int n = std::uniform_int_distribution<int>(1, 12)(random_); n > 0; --n)
          plan_.push_back(Pick(editing));
      } else if (p < 0.965) {
        return Chance(0.5) ? Character(chr::kCtrlC) : platform::CtrlBreakKey();
      } else {
        plan_.push_back(OtherExtended());
      }
      plan_.push_back(Character(chr::kEnter));
      planned_entry_ = entry;
    }
    const Key key = plan_.front();
    plan_.pop_front();
    if (plan_.empty()) submitted_ = Submission{dialog_, planned_entry_};
    return key;
  }

  // ---- Reporting ----

  void Log(const Key& key, Waiting where) {
    std::ostringstream out;
    if (key.ctrl_break) out << "<CtrlBreak>";
    else if (key.extended()) out << "<scan " << int(key.scan) << ">";
    else if (key.character >= 33 && key.character < 127) out << key.character;
    else out << "<#" << int(key.character) << ">";
    out << " (" << NameOf(where) << ")";
    log_.push_back(out.str());
    if (log_.size() > 40) log_.pop_front();
  }

  void Fail(const std::string& what, const platform::Screen& screen) {
    if (!failure_.empty()) return;
    std::ostringstream out;
    out << what << "\n  after key " << keys_sent_ << " of run " << runs_
        << "; rerun with WORDLOOM_RANDOM_SEED=" << seed_ << " WORDLOOM_RANDOM_KEYS=" << budget_ << "\n  last keys:";
    for (const auto& entry : log_) out << " " << entry;
    out << "\n  screen:\n";
    for (int row = 1; row <= platform::kTextRows; ++row) out << "  |" << testing::ScreenRow(screen, row) << "|\n";
    failure_ = out.str();
  }

  struct Previous {
    Waiting where;
    BoardState state;
    bool pool_kept;  // the pool matched the answers on a board where guesses keep it so
  };
  struct Submission {
    Dialog dialog;
    Entry entry;
  };

  std::mt19937 random_;
  std::uint32_t seed_;
  long budget_;
  fs::path work_;
  const board::Program* program_ = nullptr;

  long keys_sent_ = 0;
  long keys_this_run_ = 0;
  Sent last_;
  std::optional<Previous> previous_;
  Dialog dialog_ = Dialog::kNone;
  bool after_solve_enter_ = false;
  bool q_typed_ = false;       // a "q" waits for the next pass of the main loop, or began this one
  bool end_expected_ = false;  // solve mode was left in the pass that began with the "q"
  bool overdrawn_ = false;     // a cell text drawn since the screen was last cleared ran out of its cell
  std::deque<Key> plan_;
  Entry planned_entry_;
  std::optional<Submission> submitted_;
  std::map<std::string, Pairs> expected_load_;  // file name -> what loading it must give
  std::set<std::string> refused_load_;          // files a load must refuse

  int runs_ = 0, ends_by_esc_ = 0, ends_by_q_ = 0, ends_by_break_ = 0;
  long saves_ = 0, loads_ = 0, checked_loads_ = 0, reports_ = 0, pool_checks_ = 0, picture_checks_ = 0;
  std::vector<std::string> fatal_errors_;
  std::deque<std::string> log_;
  std::string failure_;
};

// The names of the entries of `directory`, with their sizes and times of change.
std::map<std::string, std::string> Listing(const fs::path& directory) {
  std::map<std::string, std::string> out;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    out[entry.path().filename().string()] = std::to_string(info.st_size) + "/" +
                                            std::to_string(info.st_mtim.tv_sec) + "." +
                                            std::to_string(info.st_mtim.tv_nsec);
  }
  return out;
}

std::set<std::string> PuzzleFilesIn(const fs::path& directory) {
  std::set<std::string> out;
  for (const auto& [name, _] : Listing(directory)) {
    if (platform::MatchesDosPattern("*.CRP", name)) out.insert(name);
  }
  return out;
}

TEST(RandomSessionTest, RulesHoldAfterEveryKeyAndNothingOutsideTheDirectoryIsTouched) {
  const auto seed = static_cast<std::uint32_t>(FromEnvironment("WORDLOOM_RANDOM_SEED", kDefaultSeed));
  const long keys = FromEnvironment("WORDLOOM_RANDOM_KEYS", kDefaultKeys);

  // The program works in scratch/work; beside it lies a puzzle file it must never reach.
  testing::ScratchDirectory scratch;
  const fs::path work = scratch.path() / "work";
  fs::create_directory(work);
  scratch.Write("OUTSIDE.CRP", "\"o\"\r\n\"u\"\r\n");
  const auto scratch_before = Listing(scratch.path());
  const auto root_before = PuzzleFilesIn("/");
  const auto cwd_before = PuzzleFilesIn(fs::current_path());

  SessionHost host(seed, keys, work);
  while (host.keys_left() > 0 && host.failure().empty()) {
    platform::Machine machine(host, work);
    console::Console console(machine);
    board::Program program(console);
    host.BeginRun(program);
    try {
      app::RunProgram(program);
    } catch (const platform::ProcessExit& exit) {
      host.EndRun(exit.status, machine.screen());
    }
  }
  ASSERT_EQ(host.failure(), "");
  std::cout << host.Summary() << "\n";
  for (const auto& error : host.fatal_errors()) std::cout << "fatal error shown: " << error << "\n";

  auto scratch_after = Listing(scratch.path());
  scratch_after.erase("work");
  auto expected_scratch = scratch_before;
  expected_scratch.erase("work");
  EXPECT_EQ(scratch_after, expected_scratch) << "something beside the working directory changed";
  EXPECT_EQ(scratch.Read("OUTSIDE.CRP"), "\"o\"\r\n\"u\"\r\n");
  EXPECT_EQ(PuzzleFilesIn("/"), root_before);
  EXPECT_EQ(PuzzleFilesIn(fs::current_path()), cwd_before);
}

}  // namespace
}  // namespace wordloom
