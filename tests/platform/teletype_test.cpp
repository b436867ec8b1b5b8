// A long text through the teletype: written whole it may skip drawing the rows that
// scroll away, written a byte at a time it cannot; both must end with the same picture,
// cursor and bells.
#include "platform/teletype.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_host.h"

namespace wordloom::platform {
namespace {

struct Written {
  std::vector<std::uint8_t> pixels;
  int cursor_row = 0;
  int cursor_column = 0;
  int bells = 0;
};

// `text` written into a document picture that already shows a frame and some characters.
Written Write(const std::string& text, bool byte_by_byte) {
  testing::FakeHost host;
  Machine machine(host, "/");
  Screen& screen = machine.screen();
  screen.SelectMode(VideoMode::kDocument);
  for (int x = 0; x < 640; ++x) screen.SetPixel(x, 100, 3);
  screen.DrawGlyph(3, 3, 'Q', 12);
  screen.cursor_row = 20;
  screen.cursor_column = 7;
  if (byte_by_byte) {
    for (char c : text) WriteTeletype(machine, std::string(1, c));
  } else {
    WriteTeletype(machine, text);
  }
  return Written{screen.pixels(), screen.cursor_row, screen.cursor_column, host.bells};
}

std::string Lines(int count, const std::string& end) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), 'x') + end;
  }
  return text;
}

struct LongText {
  const char* name;
  std::string text;
};

class TeletypeLongTextTest : public ::testing::TestWithParam<LongText> {};

TEST_P(TeletypeLongTextTest, WrittenWholeItEndsAsWrittenByteByByte) {
  const Written whole = Write(GetParam().text, false);
  const Written bytes = Write(GetParam().text, true);
  EXPECT_EQ(whole.cursor_row, bytes.cursor_row);
  EXPECT_EQ(whole.cursor_column, bytes.cursor_column);
  EXPECT_EQ(whole.bells, bytes.bells);
  EXPECT_TRUE(whole.pixels == bytes.pixels) << "the pictures differ";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TeletypeLongTextTest,
    ::testing::Values(
        // CR LF lines, some wider than the screen, bells and tabs among them.
        LongText{"dos_lines", Lines(300, "\r\n") + "\a\tend\a"},
        LongText{"bells_early", "\a\a" + Lines(60, "\r\n") + "last"},
        // LF alone leaves the column where it was: no row may be skipped on its account.
        LongText{"bare_line_feeds", Lines(200, "\n")},
        LongText{"mixed_ends", Lines(40, "\n") + Lines(40, "\r\n") + Lines(3, "\n\b\b") + Lines(30, "\r\n")},
        // Exactly as many line feeds as rows, and one more.
        LongText{"twenty_five_lines", Lines(25, "\r\n")}, LongText{"fifty_one_lines", Lines(51, "\r\n")},
        LongText{"tabs_and_backspaces", Lines(80, "\t\b\r\n") + "\r\n\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace wordloom::platform
