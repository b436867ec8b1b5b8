// The board view that presenters are given: after every key, as the program holds the
// board, with the screen it is on and the guess it refused; and not at all for a
// presenter that has no use for it.
#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "platform/pc_keys.h"
#include "support/fake_host.h"
#include "support/headless_run.h"
#include "view/board_view.h"

namespace wordloom::testing {
namespace {

using view::BoardView;
using view::ProgramScreen;
namespace scan = platform::scan;

class ViewingHost : public FakeHost {
 public:
  bool wants_views = true;
  std::vector<BoardView> views;
  // The latest view at the moment each key was handed over.
  std::vector<BoardView> before_key;

  bool ShowBoardView(const BoardView& view) override {
    views.push_back(view);
    return wants_views;
  }
  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& buffer) override {
    Note();
    FakeHost::KeyboardIdle(screen, buffer);
  }
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& buffer) override {
    Note();
    FakeHost::AwaitKey(screen, buffer);
  }

 private:
  void Note() {
    if (!views.empty()) before_key.push_back(views.back());
  }
};

void Type(ViewingHost& host, std::string_view text) {
  for (const char c : text) host.keys.push_back(platform::CharacterKey(static_cast<std::uint8_t>(c)));
}

TEST(BoardView, FollowsEveryKey) {
  ScratchDirectory dir;
  ViewingHost host;
  Type(host, "xab\r");  // leave the title, type "ab", solve
  Type(host, "e");      // A = e
  host.keys.push_back(platform::ExtendedKey(scan::kRight));
  Type(host, "e");  // refused: A holds it
  host.keys.push_back(platform::ExtendedKey(scan::kRight));
  Type(host, "\r");  // back to edit mode
  host.keys.push_back(platform::ExtendedKey(scan::kF1));
  app::RunOnHost(host, dir.path());

  const auto& seen = host.before_key;
  ASSERT_EQ(seen.size(), 11u);  // each key's, and the menu's wait for one more
  EXPECT_EQ(seen[0].screen, ProgramScreen::kTitle);
  // The main loop polls once before it runs edit mode: the title is gone, the cells empty.
  EXPECT_EQ(seen[1].screen, ProgramScreen::kTitle);
  EXPECT_EQ(seen[1].cipher[0], " ");
  EXPECT_EQ(seen[2].screen, ProgramScreen::kEdit);
  EXPECT_EQ(seen[2].cipher[0], "a");
  EXPECT_EQ(seen[2].cursor, 2);
  EXPECT_EQ(seen[3].cipher[1], "b");
  EXPECT_EQ(seen[4].screen, ProgramScreen::kSolve);
  EXPECT_EQ(seen[4].cursor, 1);
  EXPECT_EQ(seen[5].answer[0], "e");
  EXPECT_EQ(seen[5].answer[1], " ");
  EXPECT_EQ(seen[6].cursor, 2);
  EXPECT_EQ(seen[6].refused_guess, "");
  EXPECT_EQ(seen[7].refused_guess, "e");  // the DUP marker shows until the next key
  EXPECT_EQ(seen[7].answer[1], " ");
  EXPECT_EQ(seen[8].refused_guess, "");
  EXPECT_EQ(seen[8].cursor, 3);
  EXPECT_EQ(seen[9].screen, ProgramScreen::kSolve);  // the main loop's poll again
  EXPECT_EQ(seen[10].screen, ProgramScreen::kMenu);
  // A view is given only when it differs from the one before.
  for (std::size_t i = 1; i < host.views.size(); ++i) EXPECT_FALSE(host.views[i] == host.views[i - 1]) << i;
}

TEST(BoardView, IsNotGivenAgainToAHostThatHasNoUseForIt) {
  ScratchDirectory dir;
  ViewingHost host;
  host.wants_views = false;
  Type(host, "xabc\r");
  app::RunOnHost(host, dir.path());
  EXPECT_EQ(host.views.size(), 1u);
}

}  // namespace
}  // namespace wordloom::testing
