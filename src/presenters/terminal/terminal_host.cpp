#include "presenters/terminal/terminal_host.h"

#include <langinfo.h>
#include <cerrno>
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

#include "hostfs/host_files.h"
#include "platform/cp437.h"
#include "platform/palette.h"
#include "presenters/terminal/terminal_frame.h"
#include "presenters/terminal/terminal_keys.h"
#include "presenters/terminal/terminal_layout.h"
#include "presenters/terminal/terminal_output.h"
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
  std::array<char, 64> pen_reset{};  // the attributes and colours alone
  std::size_t pen_reset_length = 0;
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

// ==== Suspended and continued (SIGTSTP) ====
//
// The picture goes to the terminal past the library, so the library's own handling of a
// suspension would come back to the screen as it believes it: blank. This handler gives
// the terminal back as the library does, stops, and on being continued takes it again and
// says so; the next picture is then sent whole. It is installed without SA_RESTART, so that
// a wait for a key ends when the process goes on.

volatile std::sig_atomic_t resumed = 0;
struct sigaction previous_stop {};
bool stop_installed = false;

extern "C" void SuspendOnSignal(int /*signal_number*/);

void InstallSuspendHandler() {
  struct sigaction action {};
  action.sa_handler = SuspendOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTSTP, &action, nullptr);
}

extern "C" void SuspendOnSignal(int /*signal_number*/) {
  const int saved_errno = errno;
  const bool active = emergency.armed != 0;
  if (active) {
    [[maybe_unused]] const ssize_t written = write(emergency.fd, emergency.pen_reset.data(),
                                                   emergency.pen_reset_length);
    endwin();
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until continued (at once where stopping is not allowed)
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  InstallSuspendHandler();
  if (active) doupdate();  // the library's modes, keypad, cursor and mouse back
  resumed = 1;
  errno = saved_errno;
}

// A suspension the process was started to ignore stays ignored.
void InstallStopHandler() {
  sigaction(SIGTSTP, nullptr, &previous_stop);
  stop_installed = previous_stop.sa_handler == SIG_DFL;
  if (stop_installed) InstallSuspendHandler();
}

void RemoveStopHandler() {
  if (stop_installed) sigaction(SIGTSTP, &previous_stop, nullptr);
  stop_installed = false;
}

// The terminal has gone (its window closed) while nothing stopped the process: reads
// fail at once from now on, so waiting for a key would spin.
bool TerminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool HasString(const char* value) { return value != nullptr && value != reinterpret_cast<char*>(-1); }

// Appends a terminfo string without its padding marks ($<5>), which only the library's
// own output routine understands.
void AppendWithoutPadding(const char* value, std::string& out) {
  if (!HasString(value)) return;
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

void AppendCapability(const char* name, std::string& out) { AppendWithoutPadding(tigetstr(name), out); }

std::string Capability(const char* name) {
  std::string out;
  AppendCapability(name, out);
  return out;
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
  const std::string pen = Capability("sgr0") + Capability("op");
  emergency.pen_reset_length = std::min(pen.size(), emergency.pen_reset.size());
  std::memcpy(emergency.pen_reset.data(), pen.data(), emergency.pen_reset_length);
  emergency.armed = 1;
  static const bool registered = std::atexit(RestoreTerminalAtExit) == 0;
  (void)registered;
}

// ==== Colours ====

enum class ColourDepth { kNone, kEight, kSixteen, kDirect };

// The terminal's colours: how many it has, and the colour id (terminal_output.h) of each
// PC colour, with the control strings that set them.
class Colours {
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
    if (!HasString(tigetstr("setaf")) || !HasString(tigetstr("setab"))) depth_ = ColourDepth::kNone;
  }

  bool in_use() const { return depth_ != ColourDepth::kNone; }

  // The colour id of PC colour `pc_colour`; a terminal of 8 colours shows the bright ones
  // with bold (`bold` is set).
  std::int8_t Id(int pc_colour, bool& bold) const {
    switch (depth_) {
      case ColourDepth::kNone:
        return kDefaultColour;
      case ColourDepth::kEight:
        bold = bold || AnsiColour(pc_colour) >= 8;
        return static_cast<std::int8_t>(AnsiColour(pc_colour) & 7);
      case ColourDepth::kSixteen:
        return static_cast<std::int8_t>(AnsiColour(pc_colour));
      case ColourDepth::kDirect:
        return static_cast<std::int8_t>(pc_colour & 15);
    }
    return kDefaultColour;
  }

  // The strings that set each colour id, as the terminal's own colour numbers (the PC's
  // exact shades on a terminal of direct colour).
  void Fill(TerminalControls& controls) const {
    if (!in_use()) return;
    const char* setaf = tigetstr("setaf");
    const char* setab = tigetstr("setab");
    for (int id = 0; id < kColourIds; ++id) {
      if (depth_ == ColourDepth::kEight && id >= 8) break;
      const int number = depth_ == ColourDepth::kDirect
                             ? static_cast<int>(platform::kPcPalette[static_cast<std::size_t>(id)])
                             : id;
      AppendWithoutPadding(tiparm(setaf, number), controls.foreground[static_cast<std::size_t>(id)]);
      AppendWithoutPadding(tiparm(setab, number), controls.background[static_cast<std::size_t>(id)]);
    }
  }

 private:
  ColourDepth depth_ = ColourDepth::kNone;
};

// ==== The host ====

// While the panel waits for the dictionary, waits for keys look for it this often; the
// terminal library offers no way to be woken from another thread.
constexpr int kPanelLoadingPollMs = 50;

class TerminalHost final : public view::Presenter {
 public:
  explicit TerminalHost(view::PanelSource* panel) : decoder_({}), panel_(panel), writer_({}) {}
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
  bool SyncSize();
  void Present(const platform::Screen& screen);
  void Send();
  void DrawPictureCell(const TerminalLayout& layout, int left_out, int row, int column);
  // The assistant's panel (terminal_panel.h), drawn beside the picture.
  void DrawPanel(const CellRect& rect, bool redraw_all);
  void HandleMouse();
  void ForgetPanelPlace();
  bool PanelWantsDrawing();
  int WaitTimeoutMs() const { return panel_loading_ ? kPanelLoadingPollMs : -1; }
  // How a cell of the frame or the panel is shown on this terminal: from the styles
  // worked out at start, by its colours, underline and whether it is blank.
  ShownCell Shown(const TerminalCell& cell) const;
  ShownCell WorkOutShown(const TerminalCell& cell) const;
  void WorkOutStyles();
  std::optional<TerminalInput> ReadInput(int timeout_ms);
  bool MovePending(platform::TypeAheadBuffer& keys);
  bool Collect(platform::TypeAheadBuffer& keys, bool wait);
  // Something the terminal did while the program waited that asks for the picture again.
  bool TerminalChanged() const { return resized_ || resumed != 0; }

  SCREEN* screen_ = nullptr;
  // Keys are read through a window of one cell that nothing is drawn in: reading through
  // the screen's own window would have the library send what it holds (nothing) first.
  WINDOW* input_ = nullptr;
  int fd_ = STDOUT_FILENO;
  termios saved_modes_{};
  Colours colours_;
  bool can_underline_ = true;
  int no_colour_video_ = 0;  // attributes that colours switch off (ncv)
  bool hides_cursor_ = true;
  // A shown cell's colours and attributes (and whether a blank is drawn as '_'), by
  // foreground + 16 * background + 256 * underline + 512 * blank.
  struct ShownStyle {
    std::int8_t foreground = kDefaultColour;
    std::int8_t background = kDefaultColour;
    std::uint8_t attributes = 0;
    bool underscore = false;
  };
  std::array<ShownStyle, 1024> styles_{};
  KeyDecoder decoder_;
  view::PanelSource* panel_ = nullptr;
  const view::BoardView* view_ = nullptr;     // the machine's, kept up to date
  std::vector<view::PanelLine> panel_lines_;  // the lines shown, as last asked for
  std::optional<PanelPlace> panel_place_;     // where the panel is shown; nothing: not shown
  bool panel_stale_ = true;                   // the lines are to be asked for again
  bool panel_loading_ = false;                // the panel says the dictionary is loading
  bool panel_woke_ = false;                   // a wait ended for the panel's sake
  std::deque<platform::Key> pending_;         // decoded, not yet in the type-ahead buffer
  bool resized_ = false;
  FrameComposer composer_;
  TerminalWriter writer_;  // what the terminal shows
  // What the picture is shown as: nothing when unknown.
  std::optional<TerminalLayout> shown_layout_;
  int shown_left_out_ = 0;  // the text row left out, 0 for none
  // The picture last sent whole to the terminal: its lineage and generation.
  std::uint64_t presented_lineage_ = 0;
  std::uint64_t presented_generation_ = 0;
  bool mouse_on_ = false;
  bool panel_known_ = false;  // whether panel_lines_ are on the terminal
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
  // Characters go out as UTF-8 even where the locale has not said so; the library reads
  // the width of characters by the locale. Nothing else of the locale is taken.
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
  if (tcgetattr(fd_, &saved_modes_) != 0) {
    error = "cannot read the terminal's settings";
    return false;
  }
  // Ours before the library's start: it then leaves SIGINT, SIGTERM and SIGTSTP to us.
  InstallSignalHandlers();
  InstallStopHandler();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr || !HasString(tigetstr("cup")) || !HasString(tigetstr("clear"))) {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      tcsetattr(fd_, TCSANOW, &saved_modes_);
    }
    RemoveStopHandler();
    RemoveSignalHandlers();
    error = "cannot drive a terminal of type " + std::string(term);
    return false;
  }
  raw();  // Ctrl-C is the character 3, Ctrl-\ and Ctrl-Z characters too
  noecho();
  nonl();  // Enter is 13
  input_ = newwin(1, 1, 0, 0);
  keypad(input_, TRUE);
  meta(input_, TRUE);
  intrflush(input_, FALSE);
  wnoutrefresh(input_);  // nothing of it is to be sent
  // A terminal that cannot hide its cursor gets it parked in the bottom right corner,
  // away from the picture's own cursor box.
  hides_cursor_ = curs_set(0) != ERR;
  set_escdelay(kEscapeDelayMs);
  // The library's start: the alternate screen, the modes, a cleared screen.
  endwin();
  doupdate();
  colours_.Start();
  const char* underline = tigetstr("smul");
  no_colour_video_ = colours_.in_use() ? std::max(tigetnum("ncv"), 0) : 0;
  can_underline_ = HasString(underline) && (no_colour_video_ & 2) == 0;
  decoder_ = KeyDecoder(KeyCodesOf([](std::string_view name) {
    const char* sequence = tigetstr(std::string(name).c_str());
    if (!HasString(sequence)) return 0;
    return key_defined(sequence);
  }));

  TerminalControls controls;
  const std::string cup = tigetstr("cup");
  if (cup == "\x1b[%i%p1%d;%p2%dH") {
    // The common form, spelt out without the library's interpreter of terminfo strings.
    controls.move_to = [](int row, int column) {
      return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
  } else {
    controls.move_to = [cup](int row, int column) {
      std::string out;
      AppendWithoutPadding(tiparm(cup.c_str(), row, column), out);
      return out;
    };
  }
  controls.clear = Capability("clear");
  controls.reset = Capability("sgr0");
  controls.default_colours = colours_.in_use() ? Capability("op") : std::string();
  controls.bold = Capability("bold");
  controls.reverse = Capability("rev");
  controls.underline = can_underline_ ? Capability("smul") : std::string();
  colours_.Fill(controls);
  controls.bottom_right_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  writer_ = TerminalWriter(std::move(controls));
  WorkOutStyles();
  ArmEmergencyRestore(fd_, saved_modes_);
  return true;
}

void TerminalHost::Close() {
  if (screen_ == nullptr) return;
  emergency.armed = 0;
  // The library takes the terminal to be in its plain attributes, at the place it last
  // left the cursor: both are made true before it ends.
  std::string out = writer_.ResetPen();
  if (!out.empty()) hostfs::WriteAll(fd_, out);
  mvcur(-1, -1, LINES - 1, 0);
  endwin();
  if (input_ != nullptr) delwin(input_);
  input_ = nullptr;
  delscreen(screen_);
  screen_ = nullptr;
  tcsetattr(fd_, TCSANOW, &saved_modes_);
  RemoveStopHandler();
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

// After a new size, or back from a suspension, what the terminal shows is unknown: the
// writer starts from a cleared screen and the picture is sent whole. Returns whether so.
bool TerminalHost::SyncSize() {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  const bool back = resumed != 0;
  resumed = 0;
  if (!resized_ && !back && rows == writer_.rows() && columns == writer_.columns()) return false;
  resized_ = false;
  writer_.Reset(rows, columns);
  shown_layout_.reset();
  return true;
}

// Sends what the writer was given, in one write; a terminal that cannot hide its cursor
// has it parked in the bottom right corner.
void TerminalHost::Send() {
  std::optional<std::pair<int, int>> park;
  if (!hides_cursor_) park = std::make_pair(writer_.rows() - 1, writer_.columns() - 1);
  const std::string& out = writer_.Compose(park);
  if (!out.empty()) hostfs::WriteAll(fd_, out);
}

// While the terminal is too small the program stands still: nobody could see what keys
// would do. They wait, in the order typed, for the terminal to grow; Esc and Ctrl-C end
// the program at once.
void TerminalHost::WaitForRoom() {
  const NextInput next = [this] { return ReadInput(0); };
  while (!CurrentLayout().fits) {
    SyncSize();
    const int rows = writer_.rows(), columns = writer_.columns();
    writer_.Clear();
    const auto lines = TooSmallMessage(columns, rows);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
      const std::string& line = lines[i];
      std::size_t pos = 0;
      char32_t character = 0;
      for (int column = 0; column < columns && platform::DecodeUtf8(line, pos, character); ++column) {
        writer_.Put(static_cast<int>(i), column, ShownCell{character});
      }
    }
    Send();
    shown_layout_.reset();
    if (auto input = ReadInput(-1)) {
      for (const platform::Key& key : decoder_.Decode(*input, next)) {
        if (key.character == platform::chr::kEsc) throw platform::ProcessExit{0};
        if (key.character == platform::chr::kCtrlC) throw platform::ProcessExit{platform::kBreakExitStatus};
        pending_.push_back(key);
      }
    } else if (!TerminalChanged() && TerminalGone()) {
      throw platform::ProcessExit{1};
    }
  }
}

// What a cell shows depends on its character only by whether it is blank: one of each
// kind of cell stands for all.
void TerminalHost::WorkOutStyles() {
  for (std::size_t key = 0; key < styles_.size(); ++key) {
    const bool blank = (key & 512) != 0;
    const TerminalCell cell{blank ? U' ' : U'A', static_cast<std::uint8_t>(key & 15),
                            static_cast<std::uint8_t>((key >> 4) & 15), (key & 256) != 0};
    const ShownCell shown = WorkOutShown(cell);
    styles_[key] = ShownStyle{shown.foreground, shown.background, shown.attributes,
                              shown.character != cell.character};
  }
}

ShownCell TerminalHost::Shown(const TerminalCell& cell) const {
  if (cell.foreground > 15 || cell.background > 15) return WorkOutShown(cell);
  const bool blank = cell.character == U' ';
  const ShownStyle& style = styles_[std::size_t{cell.foreground} | std::size_t{cell.background} << 4 |
                                    std::size_t{cell.underline} << 8 | std::size_t{blank} << 9];
  return ShownCell{style.underscore ? U'_' : cell.character, style.foreground, style.background, style.attributes};
}

ShownCell TerminalHost::WorkOutShown(const TerminalCell& cell) const {
  ShownCell shown{cell.character};
  if (cell.underline) {
    if (can_underline_) {
      shown.attributes |= kUnderline;
    } else if (shown.character == U' ') {
      shown.character = U'_';  // the line along the bottom, drawn as a character
    }
  }
  if (colours_.in_use()) {
    bool bright = false, unused = false;
    shown.foreground = colours_.Id(cell.foreground, bright);
    shown.background = colours_.Id(cell.background, unused);
    // A blank shows no foreground, bright or not.
    if (bright && (shown.character != U' ' || (shown.attributes & kUnderline) != 0)) shown.attributes |= kBold;
    // The attributes this terminal cannot show in colour are left out, as it would.
    if (no_colour_video_ & 2) shown.attributes &= static_cast<std::uint8_t>(~kUnderline);
    if (no_colour_video_ & 4) shown.attributes &= static_cast<std::uint8_t>(~kReverse);
    if (no_colour_video_ & 32) shown.attributes &= static_cast<std::uint8_t>(~kBold);
  } else {
    const Emphasis emphasis = MonochromeEmphasis(cell);
    if (emphasis.bold) shown.attributes |= kBold;
    if (emphasis.reverse) shown.attributes |= kReverse;
  }
  return shown;
}

// A cell of the frame, 0-based, at its place in the terminal; nothing for the row left out.
void TerminalHost::DrawPictureCell(const TerminalLayout& layout, int left_out, int row, int column) {
  if (row + 1 == left_out) return;
  const int shown_row = left_out == 1 ? row - 1 : row;
  writer_.Put(layout.picture.top + shown_row, layout.picture.left + column,
              Shown(composer_.frame().at(row, column)));
}

void TerminalHost::DrawPanel(const CellRect& rect, bool redraw_all) {
  const PanelPlace place{rect.left, rect.columns, rect.rows};
  if (place != panel_place_) {
    panel_place_ = place;
    redraw_all = true;
  }
  if (redraw_all) panel_known_ = false;
  if (view_ == nullptr || (!panel_stale_ && panel_known_)) return;
  // Ready() before the lines as well as after: work that ends between the two (the
  // assistant's thread judging a board) would else leave the lines of the work in
  // progress up with nothing left to wait for.
  const bool ready_before = panel_->Ready();
  const std::vector<view::PanelLine>& lines = panel_->Lines(*view_, place.columns, place.rows);
  panel_loading_ = !ready_before || !panel_->Ready();
  panel_stale_ = false;
  // Only the lines that differ from those shown (panel_lines_) are composed; the writer
  // sends only the cells of them that differ.
  static const view::PanelLine kNoLine{};
  const auto line_of = [](const std::vector<view::PanelLine>& of, int row) -> const view::PanelLine& {
    return static_cast<std::size_t>(row) < of.size() ? of[static_cast<std::size_t>(row)] : kNoLine;
  };
  // The lines shown are kept as they are drawn: only those that changed are copied (a
  // row past the lines shown before starts as the blank line it was).
  if (panel_lines_.size() < lines.size()) panel_lines_.resize(lines.size());
  for (int row = 0; row < place.rows; ++row) {
    const view::PanelLine& line = line_of(lines, row);
    const view::PanelLine& before = line_of(panel_lines_, row);
    if (panel_known_ && line == before) continue;
    // Of a line shown before, only the cells that differ from it; past both lines' texts
    // the cells are blank in both.
    const int end = panel_known_ ? std::min<int>(place.columns,
                                                 static_cast<int>(std::max(line.text.size(), before.text.size())))
                                 : place.columns;
    // Where both lines hold text, a cell is as it was while its character and colour are.
    const std::size_t both = panel_known_ ? std::min(line.text.size(), before.text.size()) : 0;
    for (int column = 0; column < end; ++column) {
      const auto at = static_cast<std::size_t>(column);
      if (at < both && line.text[at] == before.text[at] && line.ColourAt(at) == before.ColourAt(at)) continue;
      const TerminalCell cell = PanelCell(line, at);
      if (panel_known_ && cell == PanelCell(before, at)) continue;
      writer_.Put(rect.top + row, rect.left + column, Shown(cell));
    }
    if (static_cast<std::size_t>(row) < lines.size()) panel_lines_[static_cast<std::size_t>(row)] = line;
  }
  panel_lines_.resize(lines.size());
  for (auto row = static_cast<std::size_t>(std::max(place.rows, 0)); row < lines.size(); ++row)
    panel_lines_[row] = lines[row];
  panel_known_ = true;
}

void TerminalHost::ForgetPanelPlace() {
  if (!panel_place_) return;
  panel_place_.reset();
  panel_known_ = false;
}

// Sends what changed since the last picture, all in one write: the cells composed again,
// or everything after a new size, layout or left-out row.
void TerminalHost::Present(const platform::Screen& screen) {
  // A poll over the picture last sent, with nothing new from the terminal or the panel,
  // has nothing to do (where a row is left out, which one may follow the text cursor).
  if (shown_layout_ && shown_layout_->picture.rows >= kFullPictureRows && !TerminalChanged() && !panel_stale_ &&
      screen.lineage() == presented_lineage_ && screen.generation() == presented_generation_) {
    return;
  }
  SyncSize();
  const TerminalLayout layout = CurrentLayout();
  const bool picture_changed = composer_.Update(screen);
  const int left_out = layout.picture.rows < kFullPictureRows ? RowLeftOut(screen) : 0;
  const bool redraw_all = !shown_layout_ || !(*shown_layout_ == layout) || left_out != shown_left_out_ ||
                          composer_.composed_all();
  panel_woke_ = false;
  const bool panel_changed = !layout.panel.empty() && (panel_stale_ || !panel_place_);
  if (!redraw_all && !picture_changed && !panel_changed) {
    presented_lineage_ = screen.lineage();
    presented_generation_ = screen.generation();
    return;
  }
  changed_since_empty_poll_ = true;

  const bool working = screen.mode() == platform::VideoMode::kWorking;
  const int columns = screen.geometry().columns;
  if (redraw_all) {
    writer_.Clear();
    for (int row = 0; row < kFrameRows; ++row) {
      for (int column = 0; column < kFrameColumns; ++column) DrawPictureCell(layout, left_out, row, column);
    }
  } else {
    for (const int cell : composer_.changed_cells()) {
      const int row = cell / columns;
      const int first = working ? 2 * (cell % columns) : cell % columns;
      for (int column = first; column < first + (working ? 2 : 1); ++column) {
        DrawPictureCell(layout, left_out, row, column);
      }
    }
  }
  if (layout.panel.empty()) {
    ForgetPanelPlace();
  } else {
    DrawPanel(layout.panel, redraw_all);
  }
  Send();
  shown_layout_ = layout;
  shown_left_out_ = left_out;
  presented_lineage_ = screen.lineage();
  presented_generation_ = screen.generation();
}

// ---- Keys ----

std::optional<TerminalInput> TerminalHost::ReadInput(int timeout_ms) {
  wtimeout(input_, timeout_ms);
  wint_t value = 0;
  const int kind = wget_wch(input_, &value);
  if (kind == ERR) return std::nullopt;
  if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
    resized_ = true;
    wnoutrefresh(input_);  // what the new size touched in it is not to be sent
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
    while (!TerminalChanged() && !PanelWantsDrawing()) {
      if (auto input = ReadInput(WaitTimeoutMs())) {
        const auto decoded = decoder_.Decode(*input, next);
        pending_.insert(pending_.end(), decoded.begin(), decoded.end());
        break;
      }
      if (TerminalGone()) throw platform::ProcessExit{1};
    }
    return MovePending(keys) || TerminalChanged() || panel_woke_;
  }
  while (keys.size() < platform::TypeAheadBuffer::kCapacity) {
    const auto input = ReadInput(0);
    if (!input) break;
    const auto decoded = decoder_.Decode(*input, next);
    pending_.insert(pending_.end(), decoded.begin(), decoded.end());
    arrived = MovePending(keys) || arrived;
  }
  return arrived || TerminalChanged();
}

void TerminalHost::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  WaitForRoom();
  Present(screen);
  if (changed_since_empty_poll_) {
    changed_since_empty_poll_ = false;                           // the program may be about to change the picture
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
