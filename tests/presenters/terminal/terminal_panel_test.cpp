// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

#include "presenters/terminal/terminal_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace wordloom::terminal {

void PrintTo(const PanelPlace& p, std::ostream* out) {
  *out << "column " << p.column << ", " << p.columns << " x " << p.rows;
}

namespace {

TEST(TerminalPanel, TakesTheColumnsBesideThePictureWhenThereAreThirty) {
  struct Case {
    int columns, rows;
    std::optional<PanelPlace> expected;
  };
  const Case cases[] = {
      {80, 25, std::nullopt},
      {109, 40, std::nullopt},  // 29 beside the picture: too few
      {110, 25, PanelPlace{80, 30, 25}},
      {120, 30, PanelPlace{82, 38, 30}},   // after a gap of two
      {200, 24, PanelPlace{121, 40, 24}},  // 24 of the picture's 25 rows; the pair centred
      {200, 23, std::nullopt},             // too short for the picture itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacePanel(c.columns, c.rows), c.expected) << c.columns << " x " << c.rows;
  }
}

// Two terminal columns to a text cell; with row 1 left out, every row below it moves up one.
TEST(TerminalPanel, AClickOnABoardCellIsTheArrowsToIt) {
  view::BoardView view;
  view.screen = view::ProgramScreen::kEdit;
  view.cursor = 3;
  const TerminalLayout full = LayOutTerminal(110, 25, true);
  const TerminalLayout short_one = LayOutTerminal(80, 24, false);
  const auto count = [](const std::vector<platform::Key>& keys, std::uint8_t scan) {
    return std::count_if(keys.begin(), keys.end(), [&](const platform::Key& k) { return k.scan == scan; });
  };
  auto keys = ClickOnBoard(full, 0, view, 5, 21);  // text cell (5, 10): cell 1
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(count(keys, platform::scan::kLeft), 2);
  keys = ClickOnBoard(short_one, 1, view, 7, 25);  // row 8 of 25 shown as the 8th of 24: cell 23
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(count(keys, platform::scan::kDown), 1);
  EXPECT_EQ(count(keys, platform::scan::kLeft), 0);
  EXPECT_TRUE(ClickOnBoard(full, 0, view, 5, 90).empty()) << "the panel";
  view.screen = view::ProgramScreen::kMenu;
  EXPECT_TRUE(ClickOnBoard(full, 0, view, 5, 21).empty()) << "only in edit and solve mode";
}

TEST(TerminalPanel, CellsHoldTheLinesInTheirColoursOnBlack) {
  view::PanelLine first{"Hi", 14, {}, false};
  view::PanelLine second{"A.", 7, {7, 14}, false};
  const PanelPlace place{80, 30, 3};
  const auto cells = ComposePanel({first, second}, place);
  ASSERT_EQ(cells.size(), 90u);
  EXPECT_EQ(cells[0].character, U'H');
  EXPECT_EQ(cells[0].foreground, 14);
  EXPECT_EQ(cells[1].character, U'i');
  EXPECT_EQ(cells[2].character, U' ');
  EXPECT_EQ(cells[30].character, U'A');
  EXPECT_EQ(cells[30].foreground, 7);
  EXPECT_EQ(cells[31].foreground, 14);
  for (std::size_t i = 60; i < 90; ++i) EXPECT_EQ(cells[i], TerminalCell{}) << i;
  for (const auto& cell : cells) EXPECT_EQ(cell.background, 0);
}

TEST(TerminalPanel, OnlyAClickOnTheHintLineAsksForAHint) {
  std::vector<view::PanelLine> lines(4);
  lines[2].text = "Hint: click here";
  lines[2].hint = true;
  const PanelPlace place{80, 40, 30};
  EXPECT_TRUE(ClickAsksHint(lines, place, 2, 80));
  EXPECT_TRUE(ClickAsksHint(lines, place, 2, 119));
  EXPECT_FALSE(ClickAsksHint(lines, place, 2, 79));  // the picture's last column
  EXPECT_FALSE(ClickAsksHint(lines, place, 1, 90));
  EXPECT_FALSE(ClickAsksHint(lines, place, 4, 90));  // below the last line
  EXPECT_FALSE(ClickAsksHint(lines, place, -1, 90));
}

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
