// The wordloom binary's headless run, as a user or a checker calls it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/headless_run.h"

namespace wordloom {
namespace {

struct Result {
  int status = -1;
  std::string output;  // standard output and standard error together
};

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Result RunWordloom(const std::string& arguments, const std::filesystem::path& directory) {
  // The runs keep a board history: in a folder of this test program's, never a real home.
  static const testing::ScratchDirectory state_home;
  const std::string command = "cd " + Quote(directory.string()) + " && XDG_STATE_HOME=" +
                              Quote(state_home.path().string()) + " " + WORDLOOM_BINARY + " " +
                              arguments + " 2>&1";
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

struct Png {
  unsigned width = 0, height = 0;
  int colour_type = -1, bit_depth = 0, palette_size = 0;
  png_color palette[256]{};
  std::vector<std::uint8_t> pixels;
};

bool ReadPng(const std::filesystem::path& path, Png& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.colour_type = png_get_color_type(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  png_get_PLTE(png, info, &palette, &out.palette_size);
  for (int i = 0; i < out.palette_size; ++i) out.palette[i] = palette[i];
  if (out.bit_depth < 8) png_set_packing(png);
  png_read_update_info(png, info);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (unsigned y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * out.width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

TEST(HeadlessCliTest, MalformedScriptIsRefusedBeforeTheProgramStarts) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--headless --keys 'ab<Nope>' --dump out", dir.path());
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("<Nope>"), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.txt"));
}

TEST(HeadlessCliTest, UnknownOptionIsRefused) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--frobnicate", dir.path());
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("--frobnicate"), std::string::npos);
}

TEST(HeadlessCliTest, DumpsAreNumberedAndTheFinalOneHasThePrefixAlone) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--headless --keys 'x<dump>ab<dump><Esc>' --dump shot", dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* name : {"shot-1.txt", "shot-1.png", "shot-2.txt", "shot-2.png", "shot.txt", "shot.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot-3.txt"));
  const auto second = dir.Read("shot-2.txt");
  EXPECT_EQ(testing::TextRows(second)[5].substr(10, 2), "AB");
  // The first dump is taken once the program waits after "x": the empty edit screen.
  EXPECT_EQ(testing::TextRows(dir.Read("shot-1.txt"))[5].substr(10, 2), "  ");
}

TEST(HeadlessCliTest, PngIsIndexedWithColourNumbersAndThePcPalette) {
  testing::ScratchDirectory dir;
  ASSERT_EQ(RunWordloom("--headless --keys '' --dump title", dir.path()).status, 0);
  Png png;
  ASSERT_TRUE(ReadPng(dir.path() / "title.png", png));
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_GE(png.palette_size, 16);
  // Light cyan, white, light red: the colours of the title screen.
  EXPECT_EQ(png.palette[11].red, 0x55);
  EXPECT_EQ(png.palette[11].green, 0xFF);
  EXPECT_EQ(png.palette[11].blue, 0xFF);
  EXPECT_EQ(png.palette[12].red, 0xFF);
  EXPECT_EQ(png.palette[12].green, 0x55);
  EXPECT_EQ(png.palette[6].green, 0x55);  // brown, not dark yellow
  EXPECT_EQ(png.pixels[20 * 320 + 70], 11);   // frame corner
  EXPECT_EQ(png.pixels[39 * 320 + 79], 12);   // cursor box corner
  EXPECT_EQ(png.pixels[100 * 320 + 5], 0);
  for (auto p : png.pixels) ASSERT_LT(p, 16);
}

TEST(HeadlessCliTest, KeysFileIgnoresLineEnds) {
  testing::ScratchDirectory dir;
  dir.Write("keys.txt", "x\nhe\r\nllo\n");
  const auto result = RunWordloom("--headless --keys-file keys.txt", dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  // Without --dump the final text dump goes to standard output.
  EXPECT_NE(result.output.find("? HELLO "), std::string::npos) << result.output;
}

TEST(HeadlessCliTest, DocumentationProbeLeavesTheFileAsItWas) {
  testing::ScratchDirectory dir;
  dir.Write("wordloom.doc", "docs\x1A tail");
  ASSERT_EQ(RunWordloom("--headless --keys 'x<Esc>'", dir.path()).status, 0);
  EXPECT_EQ(dir.Read("wordloom.doc"), "docs\x1A tail");
}

}  // namespace
}  // namespace wordloom
