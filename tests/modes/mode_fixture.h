// A program on a fake host, with the board as the title screen leaves it, for running
// one working mode at a time and looking at the board and the picture afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string_view>

#include "board/program.h"
#include "platform/pc_keys.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace wordloom::testing {

class ModeTest : public ::testing::Test {
 protected:
  // How a mode run ended.
  enum class Ended { kReturned, kProgramEnd, kOutOfKeys };

  ModeTest() : machine_(host_, "/nonexistent"), console_(machine_), program_(console_) {
    console_.SetScreenMode(console::ScreenMode::kWorking);
    for (int i = 1; i <= kBoardCells; ++i) {
      board().Cipher(i) = " ";
      board().Answer(i) = " ";
    }
    board().FillPool();
  }

  board::Board& board() { return program_.board; }
  const platform::Screen& screen() const { return machine_.screen(); }
  std::string Row(int row) const { return ScreenRow(screen(), row); }

  void Type(std::string_view characters) {
    for (char c : characters) host_.keys.push_back(platform::CharacterKey(static_cast<std::uint8_t>(c)));
  }
  void Press(platform::Key key) { host_.keys.push_back(key); }
  void Press(std::uint8_t scan_code) { host_.keys.push_back(platform::ExtendedKey(scan_code)); }

  // Runs `mode` on the keys given so far. The fake host ends the run with status 99 when
  // the mode asks for a key after the last one.
  Ended Run(const std::function<void(board::Program&)>& mode) {
    try {
      mode(program_);
      return Ended::kReturned;
    } catch (const platform::ProcessExit& exit) {
      exit_status_ = exit.status;
      return exit.status == 99 ? Ended::kOutOfKeys : Ended::kProgramEnd;
    }
  }

  // Whether pixel (px, py) belongs to the cursor box of cell `index`: the outline from
  // (x - 1, y - 9) to (x + 7, y - 1) and the bar from (x - 1, y) to (x + 7, y + 1).
  static bool InCursorBox(int index, int px, int py) {
    const int x = 80 + 8 * ((index - 1) % 20);
    const int y = 48 + 24 * ((index - 1) / 20);
    if (px < x - 1 || px > x + 7 || py < y - 9 || py > y + 1) return false;
    return py == y - 9 || py >= y - 1 || px == x - 1 || px == x + 7;
  }

  // Inside the board frame, the pixels of colour 12 are exactly the cursor box of cell
  // `index` (0: there is no box at all).
  ::testing::AssertionResult BoxOnlyAt(int index) const {
    for (int py = 21; py < 173; ++py) {
      for (int px = 71; px < 250; ++px) {
        const bool lit = screen().Pixel(px, py) == 12;
        if (lit != (index != 0 && InCursorBox(index, px, py))) {
          return ::testing::AssertionFailure()
                 << "pixel (" << px << ", " << py << ") is " << int{screen().Pixel(px, py)};
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  FakeHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
  int exit_status_ = -1;
};

}  // namespace wordloom::testing
