// The manual shipped as docs/wordloom.doc: a DOS text that the documentation viewer shows
// whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/headless_run.h"

namespace wordloom {
namespace {

std::string Manual() {
  std::ifstream in(WORDLOOM_MANUAL, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a CR LF text, without their line ends; a line end alone or missing at
// the end fails the calling test.
std::vector<std::string> DosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no CR LF";
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The viewer's screen has 25 rows and prints its prompt on row 23.
constexpr std::size_t kViewerLines = 22;

TEST(Manual, IsADosTextOfAtMost79Columns) {
  const std::string text = Manual();
  ASSERT_FALSE(text.empty());
  const auto lines = DosLines(text);
  EXPECT_LE(lines.size(), kViewerLines) << "lines beyond these scroll away under the prompt";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 79u) << "line " << i + 1;
    for (const char c : lines[i]) {
      const auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(code >= 0x20 && code != 0x7F) << "line " << i + 1 << " holds byte " << int{code};
    }
  }
}

TEST(Manual, TheViewerShowsItWhole) {
  testing::ScratchDirectory dir;
  dir.Write("wordloom.doc", Manual());
  const auto run = testing::RunScript("<F7><F7>", dir.path());
  const auto rows = testing::TextRows(run.final_dump());
  const auto lines = DosLines(Manual());
  ASSERT_GE(rows.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string shown;
    for (const char c : lines[i])
      platform::AppendUtf8(shown, platform::Cp437ToUnicode(static_cast<unsigned char>(c)));
    shown.append(80 - lines[i].size(), ' ');  // the rest of the 80-column row is blank
    EXPECT_EQ(rows[i], shown) << "row " << i + 1;
  }
}

}  // namespace
}  // namespace wordloom
