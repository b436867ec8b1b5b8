// A read-only copy of the board as the program holds it, and the lines shown beside the
// picture from it. Plain data, so that every presenter (the window one is a loadable
// module) can keep it without knowing the program's own types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shape/board_shape.h"

namespace wordloom::view {

// The screen the program is on.
enum class ProgramScreen : std::uint8_t {
  kTitle,
  kInstructions,
  kDocument,  // the documentation viewer
  kMenu,      // the utilities menu and its dialogs
  kEdit,
  kSolve,
};

struct BoardView {
  ProgramScreen screen = ProgramScreen::kTitle;
  // Cell texts in reading order, as the board holds them (not as drawn).
  std::array<std::string, kBoardCells> cipher;
  std::array<std::string, kBoardCells> answer;
  int cursor = 1;  // the board cursor's cell, 1 to 120
  // The guess refused as a duplicate at the latest key in solve mode, else empty.
  std::string refused_guess;
  // Grows whenever a cipher or answer cell changes, so that a reader can tell a moved
  // cursor from a changed board without comparing the cells.
  std::uint64_t cells_generation = 0;
  friend bool operator==(const BoardView&, const BoardView&) = default;
};

// The panel's lines are laid out for no fewer columns than this: the width of the panel
// where a presenter has no more room for it (the headless dumps, the window at its
// smallest, a terminal of 110 columns).
inline constexpr int kLeastPanelColumns = 30;

// One line of the assistant's panel: printable ASCII text, at most the panel's width,
// in PC colour `colour`; where `colours` is not empty, it gives the colour of each
// character instead. `hint` marks the line a click asks for a hint on.
struct PanelLine {
  std::string text;
  std::uint8_t colour = 7;
  std::vector<std::uint8_t> colours;
  bool hint = false;

  std::uint8_t ColourAt(std::size_t i) const { return i < colours.size() ? colours[i] : colour; }
  friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

// What a presenter asks of the assistant. It lives with the program; presenters only call
// it, from the thread that runs the program.
class PanelSource {
 public:
  virtual ~PanelSource() = default;

  // The panel for `view`, `columns` wide and at most `rows` lines; valid until the next call.
  virtual const std::vector<PanelLine>& Lines(const BoardView& view, int columns, int rows) = 0;
  // Asks for the work that the lines of `view` need (the assistant's, on its own thread)
  // without making the lines: for a run that waits until Ready() and then asks for them.
  virtual void Prepare(const BoardView& view, int columns, int rows) {
    (void)view;
    (void)columns;
    (void)rows;
  }

  // Takes the keys as having paused now, for the work that waits for a pause in typing
  // (the solver's reading of a text being typed): it is asked for at once. For a run whose
  // pictures must not depend on timing (the headless dumps), which says where a person
  // would have looked up.
  virtual void PassPause() {}

  // A click on the hint line: the next Lines() for the same view shows one hint.
  virtual void AskHint() = 0;

  // False while the assistant's data is still loading or it is still working on the
  // board; `on_ready` (which may run on another thread, once each time) then tells when
  // that is done. True at once when it is there.
  virtual bool Ready() = 0;
  virtual void CallWhenReady(void (*on_ready)(void* context), void* context) = 0;
  // Blocks until the data is there (for runs that must come out the same every time).
  virtual void WaitUntilReady() = 0;
};

}  // namespace wordloom::view
