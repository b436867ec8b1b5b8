// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

// A terminal of 80 x 24 shows all but one text row. On every screen of the program the
// row left out must be blank, so that nothing the screen says is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "presenters/terminal/terminal_layout.h"
#include "support/headless_run.h"

namespace wordloom::terminal {
namespace {

struct ScreenCase {
  const char* name;
  const char* script;  // ends where the program waits on the screen
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class RowsShownTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RowsShownTest, TheRowLeftOutIsBlank) {
  testing::ScratchDirectory dir;
  // Enough puzzle files for the directory listing to scroll, and a long document.
  for (int i = 0; i < 60; ++i) dir.Write("P" + std::to_string(i) + ".CRP", "\"a\"\r\n");
  std::string document;
  for (int i = 1; i <= 200; ++i) document += "line " + std::to_string(i) + " of the documentation\r\n";
  dir.Write("wordloom.doc", document);

  const testing::HeadlessRun run = testing::RunScript(GetParam().script, dir.path());
  const platform::Screen& screen = run.final_screen;
  const int left_out = RowLeftOut(screen);
  const auto& geometry = screen.geometry();
  const std::uint8_t* pixels = screen.RowPixels(left_out);
  EXPECT_TRUE(std::all_of(pixels, pixels + geometry.width * geometry.cell_height,
                          [](std::uint8_t pixel) { return pixel == 0; }))
      << "row " << left_out << " is left out but shows something\n"
      << run.final_dump();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RowsShownTest,
    ::testing::Values(ScreenCase{"title", ""}, ScreenCase{"edit", "x<Left><Right>"},
                      ScreenCase{"solve", "x<Enter>ab<Enter><Right>"},
                      ScreenCase{"duplicate_marker", "x<Enter>ab<Enter>x<Right>x"}, ScreenCase{"menu", "x<F1>"},
                      ScreenCase{"prompt", "x<F1><F2>"}, ScreenCase{"prompt_redo", "x<F1><F2>a,b<Enter>"},
                      ScreenCase{"directory_listing", "x<F1><F5>"}, ScreenCase{"instructions", "<F7>"},
                      ScreenCase{"documentation", "<F7><F7>"}, ScreenCase{"not_found", "x<F1><F3>nothere<Enter>"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
