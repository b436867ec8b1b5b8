#include "presenters/terminal/terminal_host.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/palette.h"
#include "presenters/terminal/terminal_frame.h"
#include "presenters/terminal/terminal_keys.h"
#include "presenters/terminal/terminal_layout.h"
#include "presenters/terminal/terminal_panel.h"
#include "view/presenter.h"

// ncursesw declares its wide-character calls only when asked to, before its header.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace wordloom::terminal {

namespace {

// Long enough for the bytes of one key sequence to follow its Esc, short enough that Esc
// alone is felt at once (the library would wait a whole second).
constexpr int kEscapeDelayMs = 25;

// ==== Giving the terminal back from a signal handler ====
//
// A killed or crashing process cannot run the library's own clean-up safely; it writes
// the reset sequences prepared at start and puts the saved terminal modes back, both with
// calls that are safe in a signal handler, then lets the signal take its course.

constexpr std::array<int, 9> kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                              SIGBUS,  SIGFPE, SIGILL, SIGABRT};

struct EmergencyRestore {
  int fd = -1;
  termios modes{};
  std::array<char, 256> reset{};
  std::size_t reset_length = 0;
  volatile std::sig_atomic_t armed = 0;
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  std::array<bool, kFatalSignals.size()> installed{};
};

EmergencyRestore emergency;

void EmergencyRestoreNow() {
  if (!emergency.armed) return;
  emergency.armed = 0;
  [[maybe_unused]] const ssize_t written = write(emergency.fd, emergency.reset.data(), emergency.reset_length);
  tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
}

extern "C" void RestoreTerminalOnSignal(int signal_number) {
  EmergencyRestoreNow();
  // SA_RESETHAND has put the default action back; it runs once this handler returns.
  raise(signal_number);
}

// A call of exit() from anywhere skips the host's destructor.
extern "C" void RestoreTerminalAtExit() { EmergencyRestoreNow(); }

// A signal the process was started to ignore (nohup) stays ignored.
void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreTerminalOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], nullptr, &emergency.previous[i]);
    emergency.installed[i] = emergency.previous[i].sa_handler != SIG_IGN;
    if (emergency.installed[i]) sigaction(kFatalSignals[i], &action, nullptr);
  }
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (emergency.installed[i]) sigaction(kFatalSignals[i], &emergency.previous[i], nullptr);
    emergency.installed[i] = false;
  }
}

// The terminal has gone (its window closed) while nothing stopped the process: reads
// fail at once from now on, so waiting for a key would spin.
bool TerminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Appends a terminfo string without its padding marks ($<5>), which only the library's
// own output routine understands.
void AppendCapability(const char* name, std::string& out) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
}

void ArmEmergencyRestore(int fd, const termios& modes) {
  std::string reset;
  AppendCapability("sgr0", reset);
  AppendCapability("cnorm", reset);
  AppendCapability("rmkx", reset);
  AppendCapability("rmcup", reset);
  emergency.fd = fd;
  emergency.modes = modes;
  emergency.reset_length = std::min(reset.size(), emergency.reset.size());
  std::memcpy(emergency.reset.data(), reset.data(), emergency.reset_length);
  emergency.armed = 1;
  static const bool registered = std::atexit(RestoreTerminalAtExit) == 0;
  (void)registered;
}

// ==== Colours ====

enum class ColourDepth { kNone, kEight, kSixteen, kDirect };

class ColourPairs {
 public:
  void Start() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 0x1000000) {
      depth_ = ColourDepth::kDirect;
    } else if (COLORS >= 16) {
      depth_ = ColourDepth::kSixteen;
    } else if (COLORS >= 8) {
      depth_ = ColourDepth::kEight;
    }
  }

  // The colour pair for PC colours `foreground` on `background`, and the attribute that
  // a terminal of 8 colours needs for the bright ones.
  bool in_use() const { return depth_ != ColourDepth::kNone; }
  // Whether every PC colour is a colour of its own, with no attribute to show it.
  bool all_sixteen() const { return depth_ == ColourDepth::kSixteen || depth_ == ColourDepth::kDirect; }

  int PairFor(int foreground, int background, attr_t& attributes) {
    int fg = 0, bg = 0;
    switch (depth_) {
      case ColourDepth::kNone:
        return 0;
      case ColourDepth::kEight:
        fg = AnsiColour(foreground) & 7;
        bg = AnsiColour(background) & 7;
        if (AnsiColour(foreground) >= 8) attributes |= A_BOLD;
        break;
      case ColourDepth::kSixteen:
        fg = AnsiColour(foreground);
        bg = AnsiColour(background);
        break;
      case ColourDepth::kDirect:
        fg = static_cast<int>(platform::kPcPalette[static_cast<std::size_t>(foreground & 15)]);
        bg = static_cast<int>(platform::kPcPalette[static_cast<std::size_t>(background & 15)]);
        break;
    }
    const auto found = pairs_.find({fg, bg});
    if (found != pairs_.end()) return found->second;
    const int pair = static_cast<int>(pairs_.size()) + 1;
    if (pair >= COLOR_PAIRS || init_extended_pair(pair, fg, bg) == ERR) return 0;
    pairs_.emplace(std::make_pair(fg, bg), pair);
    return pair;
  }

 private:
  ColourDepth depth_ = ColourDepth::kNone;
  std::map<std::pair<int, int>, int> pairs_;
};

// ==== The host ====

// While the panel waits for the dictionary, waits for keys look for it this often; the
// terminal library offers no way to be woken from another thread.
constexpr int kPanelLoadingPollMs = 50;
// How far along a row a blank looks for the character whose colour it takes.
constexpr int kBlankLookAhead = 4;

class TerminalHost final : public view::Presenter {
 public:
  explicit TerminalHost(view::PanelSource* panel) : decoder_({}), panel_(panel) {}
  ~TerminalHost() override { Close(); }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  bool Open(std::string& error);

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void Bell() override {
    if (screen_ != nullptr) beep();
  }
  void Finish(const platform::Screen& screen) override;
  bool ShowBoardView(const view::BoardView& view) override;

 private:
  void Close();
  TerminalLayout CurrentLayout() const;
  void WaitForRoom();
  void Present(const platform::Screen& screen);
  void DrawPictureCell(const TerminalLayout& layout, int left_out, int row, int column);
  // The assistant's panel (terminal_panel.h), drawn beside the picture.
  void DrawPanel(const CellRect& rect, bool redraw_all);
  void HandleMouse();
  void ForgetPanelPlace();
  bool PanelWantsDrawing();
  int WaitTimeoutMs() const { return panel_loading_ ? kPanelLoadingPollMs : -1; }
  void DrawCell(int row, int column, const TerminalCell& cell);
  // A blank shows no foreground: drawn in that of the next character along its row (the
  // cell `next` cells on, from `after`), the terminal is not told to change colours for it
  // and back (each change is bytes to send and work for the library).
  template <typename After>
  TerminalCell BlankInNextColour(TerminalCell cell, const After& after) const {
    if (cell.character != U' ' || cell.underline || !colours_.all_sixteen()) return cell;
    for (int next = 1; next <= kBlankLookAhead; ++next) {
      const TerminalCell* other = after(next);
      if (other == nullptr || other->background != cell.background) break;
      if (other->character != U' ' || other->underline) {
        cell.foreground = other->foreground;
        break;
      }
    }
    return cell;
  }
  std::optional<TerminalInput> ReadInput(int timeout_ms);
  bool MovePending(platform::TypeAheadBuffer& keys);
  bool Collect(platform::TypeAheadBuffer& keys, bool wait);

  SCREEN* screen_ = nullptr;
  int fd_ = STDOUT_FILENO;
  termios saved_modes_{};
  ColourPairs colours_;
  bool can_underline_ = true;
  bool hides_cursor_ = true;
  KeyDecoder decoder_;
  view::PanelSource* panel_ = nullptr;
  const view::BoardView* view_ = nullptr;  // the machine's, kept up to date
  std::vector<view::PanelLine> panel_lines_;
  std::optional<PanelPlace> panel_place_;  // where the panel is shown; nothing: not shown
  bool panel_stale_ = true;     // the lines are to be asked for again
  bool panel_loading_ = false;  // the panel says the dictionary is loading
  bool panel_woke_ = false;     // a wait ended for the panel's sake
  std::deque<platform::Key> pending_;  // decoded, not yet in the type-ahead buffer
  bool resized_ = false;
  FrameComposer composer_;
  // What the terminal shows: nothing when unknown.
  std::optional<TerminalLayout> shown_layout_;
  int shown_left_out_ = 0;  // the text row left out, 0 for none
  bool mouse_on_ = false;
  TerminalFrame shown_frame_;
  std::vector<TerminalCell> shown_panel_;  // what the panel's cells show; empty: unknown
  std::vector<view::PanelLine> shown_panel_lines_;  // the lines they show
  // Whether the picture changed since the program last found no key; polled again over
  // the same picture, the host may sleep.
  bool changed_since_empty_poll_ = true;
  std::string final_text_;
};

bool TerminalHost::Open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "the terminal presenter needs a terminal on standard input and output";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set: the terminal's type is unknown";
    return false;
  }
  // The library writes wide characters by the character type of the locale; they go out
  // as UTF-8 even where the locale has not said so. Nothing else of the locale is taken.
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
  if (tcgetattr(fd_, &saved_modes_) != 0) {
    error = "cannot read the terminal's settings";
    return false;
  }
  // Ours before the library's start: it then leaves SIGINT and SIGTERM to us.
  InstallSignalHandlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    RemoveSignalHandlers();
    error = "cannot drive a terminal of type " + std::string(term);
    return false;
  }
  raw();  // Ctrl-C is the character 3, Ctrl-\ and Ctrl-Z characters too
  noecho();
  nonl();  // Enter is 13
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // The library would look for typed keys between the lines of every update (a poll and
  // a write of its own for each line); a picture is sent whole, in one write.
  typeahead(-1);
  // A terminal that cannot hide its cursor gets it parked in the bottom right corner,
  // away from the picture's own cursor box.
  hides_cursor_ = curs_set(0) != ERR;
  leaveok(stdscr, hides_cursor_ ? TRUE : FALSE);
  set_escdelay(kEscapeDelayMs);
  // Until a first endwin() the library takes itself to be a low-level terminfo program and
  // flushes its output after every cursor move: an update would go out as a write per
  // place it moves to. Leaving and entering once, before anything is drawn, makes an
  // update one write.
  endwin();
  doupdate();
  colours_.Start();
  const char* underline = tigetstr("smul");
  const int no_colour_video = tigetnum("ncv");  // attributes that colours switch off
  can_underline_ = underline != nullptr && underline != reinterpret_cast<char*>(-1) &&
                   !(colours_.in_use() && no_colour_video > 0 && (no_colour_video & 2) != 0);
  decoder_ = KeyDecoder(KeyCodesOf([](std::string_view name) {
    const char* sequence = tigetstr(std::string(name).c_str());
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
    return key_defined(sequence);
  }));
  ArmEmergencyRestore(fd_, saved_modes_);
  return true;
}

void TerminalHost::Close() {
  if (screen_ == nullptr) return;
  emergency.armed = 0;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  tcsetattr(fd_, TCSANOW, &saved_modes_);
  RemoveSignalHandlers();
  if (!final_text_.empty()) {
    std::fputs(final_text_.c_str(), stdout);
    std::fflush(stdout);
  }
}

// ---- The picture ----

TerminalLayout TerminalHost::CurrentLayout() const {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  return LayOutTerminal(columns, rows, panel_ != nullptr);
}

// While the terminal is too small the program stands still: nobody could see what keys
// would do. They wait, in the order typed, for the terminal to grow; Esc and Ctrl-C end
// the program at once.
void TerminalHost::WaitForRoom() {
  const NextInput next = [this] { return ReadInput(0); };
  while (!CurrentLayout().fits) {
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    werase(stdscr);
    const auto lines = TooSmallMessage(columns, rows);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
      mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), columns);
    }
    if (!hides_cursor_) wmove(stdscr, rows - 1, columns - 1);
    wrefresh(stdscr);
    shown_layout_.reset();
    resized_ = false;
    if (auto input = ReadInput(-1)) {
      for (const platform::Key& key : decoder_.Decode(*input, next)) {
        if (key.character == platform::chr::kEsc) throw platform::ProcessExit{0};
        if (key.character == platform::chr::kCtrlC) throw platform::ProcessExit{platform::kBreakExitStatus};
        pending_.push_back(key);
      }
    } else if (!resized_ && TerminalGone()) {
      throw platform::ProcessExit{1};
    }
  }
}

void TerminalHost::DrawCell(int row, int column, const TerminalCell& cell) {
  attr_t attributes = A_NORMAL;
  char32_t character = cell.character;
  if (cell.underline) {
    if (can_underline_) {
      attributes |= A_UNDERLINE;
    } else if (character == U' ') {
      character = U'_';  // the line along the bottom, drawn as a character
    }
  }
  int pair = 0;
  if (colours_.in_use()) {
    pair = colours_.PairFor(cell.foreground, cell.background, attributes);
  } else {
    const Emphasis emphasis = MonochromeEmphasis(cell);
    if (emphasis.bold) attributes |= A_BOLD;
    if (emphasis.reverse) attributes |= A_REVERSE;
  }
  const std::array<wchar_t, 2> text = {static_cast<wchar_t>(character), L'\0'};
  cchar_t shown{};
  setcchar(&shown, text.data(), attributes, 0, &pair);
  mvwadd_wch(stdscr, row, column, &shown);
}

// A cell of the frame, 0-based, at its place in the terminal; nothing for the row left out.
void TerminalHost::DrawPictureCell(const TerminalLayout& layout, int left_out, int row, int column) {
  if (row + 1 == left_out) return;
  const int shown_row = left_out == 1 ? row - 1 : row;
  const TerminalFrame& frame = composer_.frame();
  const TerminalCell cell = BlankInNextColour(frame.at(row, column), [&](int next) -> const TerminalCell* {
    return column + next < kFrameColumns ? &frame.at(row, column + next) : nullptr;
  });
  DrawCell(layout.picture.top + shown_row, layout.picture.left + column, cell);
}

void TerminalHost::DrawPanel(const CellRect& rect, bool redraw_all) {
  const PanelPlace place{rect.left, rect.columns, rect.rows};
  if (place != panel_place_) {
    panel_place_ = place;
    redraw_all = true;
  }
  if (redraw_all) shown_panel_.clear();
  if (view_ == nullptr || (!panel_stale_ && !shown_panel_.empty())) return;
  // Ready() before the lines as well as after: work that ends between the two (the
  // assistant's thread judging a board) would else leave the lines of the work in
  // progress up with nothing left to wait for.
  const bool ready_before = panel_->Ready();
  panel_lines_ = panel_->Lines(*view_, place.columns, place.rows);
  panel_loading_ = !ready_before || !panel_->Ready();
  panel_stale_ = false;
  // Only the lines that differ from those shown are composed and compared cell by cell.
  const bool known = !shown_panel_.empty();
  if (!known) {
    shown_panel_.assign(static_cast<std::size_t>(place.columns * place.rows), TerminalCell{});
    shown_panel_lines_.clear();
  }
  static const view::PanelLine kNoLine{};
  const auto line_of = [](const std::vector<view::PanelLine>& lines, int row) -> const view::PanelLine& {
    return static_cast<std::size_t>(row) < lines.size() ? lines[static_cast<std::size_t>(row)] : kNoLine;
  };
  for (int row = 0; row < place.rows; ++row) {
    const view::PanelLine& line = line_of(panel_lines_, row);
    if (known && line == line_of(shown_panel_lines_, row)) continue;
    const auto cells = ComposePanel({line}, PanelPlace{place.column, place.columns, 1});
    for (int column = 0; column < place.columns; ++column) {
      const auto i = static_cast<std::size_t>(row * place.columns + column);
      const TerminalCell& cell = cells[static_cast<std::size_t>(column)];
      if (known && shown_panel_[i] == cell) continue;
      DrawCell(rect.top + row, rect.left + column, BlankInNextColour(cell, [&](int next) -> const TerminalCell* {
                 return column + next < place.columns ? &cells[static_cast<std::size_t>(column + next)] : nullptr;
               }));
      shown_panel_[i] = cell;
    }
  }
  shown_panel_lines_ = panel_lines_;
}

void TerminalHost::ForgetPanelPlace() {
  if (!panel_place_) return;
  panel_place_.reset();
  shown_panel_.clear();
}

// Sends what changed since the last picture, all in one update: the cells composed again,
// or everything after a new size, layout or left-out row.
void TerminalHost::Present(const platform::Screen& screen) {
  const TerminalLayout layout = CurrentLayout();
  const bool picture_changed = composer_.Update(screen);
  const int left_out = layout.picture.rows < kFullPictureRows ? RowLeftOut(screen) : 0;
  const bool redraw_all = resized_ || !shown_layout_ || !(*shown_layout_ == layout) ||
                          left_out != shown_left_out_ || composer_.composed_all();
  panel_woke_ = false;
  const bool panel_changed = !layout.panel.empty() && (panel_stale_ || !panel_place_);
  if (!redraw_all && !picture_changed && !panel_changed) return;
  changed_since_empty_poll_ = true;

  const TerminalFrame& frame = composer_.frame();
  const bool working = screen.mode() == platform::VideoMode::kWorking;
  const int columns = screen.geometry().columns;
  if (redraw_all) {
    werase(stdscr);
    for (int row = 0; row < kFrameRows; ++row) {
      for (int column = 0; column < kFrameColumns; ++column) DrawPictureCell(layout, left_out, row, column);
    }
    shown_frame_ = frame;
  } else {
    for (const int cell : composer_.changed_cells()) {
      const int row = cell / columns;
      const int first = working ? 2 * (cell % columns) : cell % columns;
      for (int column = first; column < first + (working ? 2 : 1); ++column) {
        if (shown_frame_.at(row, column) == frame.at(row, column)) continue;
        DrawPictureCell(layout, left_out, row, column);
        shown_frame_.at(row, column) = frame.at(row, column);
      }
    }
  }
  if (layout.panel.empty()) {
    ForgetPanelPlace();
  } else {
    DrawPanel(layout.panel, redraw_all);
  }
  if (resized_) clearok(curscr, TRUE);  // after a resize, repaint from nothing
  resized_ = false;
  if (!hides_cursor_) wmove(stdscr, getmaxy(stdscr) - 1, getmaxx(stdscr) - 1);
  wnoutrefresh(stdscr);
  doupdate();
  shown_layout_ = layout;
  shown_left_out_ = left_out;
}

// ---- Keys ----

std::optional<TerminalInput> TerminalHost::ReadInput(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  wint_t value = 0;
  const int kind = wget_wch(stdscr, &value);
  if (kind == ERR) return std::nullopt;
  if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
    resized_ = true;
    return std::nullopt;
  }
  if (kind == KEY_CODE_YES && value == KEY_MOUSE) {
    HandleMouse();
    return std::nullopt;
  }
  return TerminalInput{kind == KEY_CODE_YES, static_cast<std::uint32_t>(value)};
}

bool TerminalHost::MovePending(platform::TypeAheadBuffer& keys) {
  bool moved = false;
  while (!pending_.empty() && keys.size() < platform::TypeAheadBuffer::kCapacity) {
    keys.Push(pending_.front());
    pending_.pop_front();
    moved = true;
  }
  return moved;
}

// Moves the keys the terminal holds into `keys`, as many as fit; the rest wait in the
// terminal. With `wait`, first waits for the terminal to have something: a key or a new
// size, and returns with that (the keys typed after it are collected at the next poll).
// Returns whether a key arrived or the size changed.
bool TerminalHost::Collect(platform::TypeAheadBuffer& keys, bool wait) {
  const NextInput next = [this] { return ReadInput(0); };
  bool arrived = MovePending(keys);
  if (wait && !arrived) {
    while (!resized_ && !PanelWantsDrawing()) {
      if (auto input = ReadInput(WaitTimeoutMs())) {
        const auto decoded = decoder_.Decode(*input, next);
        pending_.insert(pending_.end(), decoded.begin(), decoded.end());
        break;
      }
      if (TerminalGone()) throw platform::ProcessExit{1};
    }
    return MovePending(keys) || resized_ || panel_woke_;
  }
  while (keys.size() < platform::TypeAheadBuffer::kCapacity) {
    const auto input = ReadInput(0);
    if (!input) break;
    const auto decoded = decoder_.Decode(*input, next);
    pending_.insert(pending_.end(), decoded.begin(), decoded.end());
    arrived = MovePending(keys) || arrived;
  }
  return arrived || resized_;
}

void TerminalHost::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  WaitForRoom();
  Present(screen);
  if (changed_since_empty_poll_) {
    changed_since_empty_poll_ = false;  // the program may be about to change the picture
    if (Collect(keys, false)) changed_since_empty_poll_ = true;  // it has a key to act on first
    return;
  }
  // Polled again over the same picture: nothing the program does can change until the
  // terminal has something, so wait for that instead of spinning.
  Collect(keys, true);
  changed_since_empty_poll_ = true;
}

void TerminalHost::AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  while (keys.empty()) {
    WaitForRoom();
    Present(screen);
    Collect(keys, true);
  }
}

void TerminalHost::Finish(const platform::Screen& screen) {
  if (screen_ == nullptr) return;
  // The final picture is left on a terminal that can hold it.
  if (CurrentLayout().fits) {
    Present(screen);
    final_text_ = FrameText(ComposeFrame(screen));
  }
  Close();
}

// ---- The assistant's panel ----

// The view is kept with or without the panel: a click on a board cell needs the cursor.
bool TerminalHost::ShowBoardView(const view::BoardView& view) {
  view_ = &view;
  panel_stale_ = true;
  if (!mouse_on_ && screen_ != nullptr) {
    // Clicks are reported once there is a board to click on, wherever the terminal can
    // report them.
    // The release is asked for too, and dropped in HandleMouse: a report outside the mask
    // makes ncurses read on for the next input without the wait's time limit, which held
    // the program (and a hint it was showing) until the next key.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
    mouse_on_ = true;
  }
  return true;
}

// The panel has something new to show while the program waits: a hint asked for by a
// click, or the dictionary it said was loading.
bool TerminalHost::PanelWantsDrawing() {
  if (panel_loading_ && panel_->Ready()) {
    panel_loading_ = false;
    panel_stale_ = true;
    panel_woke_ = true;
  }
  return panel_woke_;
}

void TerminalHost::HandleMouse() {
  MEVENT event{};
  if (getmouse(&event) != OK || (event.bstate & BUTTON1_PRESSED) == 0) return;
  if (view_ != nullptr && shown_layout_) {
    // A click on a board cell in edit or solve mode: the arrows that take the cursor there.
    const auto keys = ClickOnBoard(*shown_layout_, shown_left_out_, *view_, event.y, event.x);
    pending_.insert(pending_.end(), keys.begin(), keys.end());
    if (!keys.empty()) return;
  }
  if (!panel_place_ || !ClickAsksHint(panel_lines_, *panel_place_, event.y, event.x)) return;
  panel_->AskHint();
  panel_stale_ = true;
  panel_woke_ = true;
}

}  // namespace

std::unique_ptr<view::Presenter> MakeTerminalHost(std::string& error, view::PanelSource* panel) {
  auto host = std::make_unique<TerminalHost>(panel);
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace wordloom::terminal
