// The wordloom binary's headless run, as a user or a checker calls it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/headless_run.h"
#include "support/program_run.h"

namespace wordloom {
namespace {

using Result = testing::ProgramRun;

// Runs the program with `prefix` (more settings, or a command such as "timeout 20") before
// it, with no terminal: standard output and standard error go together to a pipe and
// standard input is empty.
Result RunWordloomWith(const std::string& prefix, const std::string& arguments,
                       const std::filesystem::path& directory) {
  return testing::RunProgram(
      {.arguments = arguments, .folder = directory, .prefix = prefix, .errors_in_output = true});
}

Result RunWordloom(const std::string& arguments, const std::filesystem::path& directory) {
  return RunWordloomWith("", arguments, directory);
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
  EXPECT_NE(result.out.find("<Nope>"), std::string::npos) << result.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.txt"));
}

TEST(HeadlessCliTest, UnknownOptionIsRefused) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--frobnicate", dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "wordloom: unknown option --frobnicate; see --help\n");
}

TEST(HeadlessCliTest, DumpsAreNumberedAndTheFinalOneHasThePrefixAlone) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--headless --keys 'x<dump>ab<dump><Esc>' --dump shot", dir.path());
  ASSERT_EQ(result.status, 0) << result.out;
  for (const char* name : {"shot-1.txt", "shot-1.png", "shot-2.txt", "shot-2.png", "shot.txt", "shot.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot-3.txt"));
  const auto second = dir.Read("shot-2.txt");
  EXPECT_EQ(testing::TextRows(second)[5].substr(10, 2), "AB");
  // The first dump is taken once the program waits after "x": the empty edit screen.
  EXPECT_EQ(testing::TextRows(dir.Read("shot-1.txt"))[5].substr(10, 2), "  ");
}

// A dump that cannot be written is said in one line after the run, in the words of every
// file error, and exits 1; nothing waits on a pipe put where a dump goes.
TEST(HeadlessCliTest, DumpThatCannotBeWrittenIsOneErrorLine) {
  struct Case {
    const char* prefix;
    const char* said;
  };
  for (const Case& c : {
           Case{"nodir/shot", "wordloom: cannot write nodir/shot.txt: no such folder (PATH NOT FOUND 76)\n"},
           Case{"pipe", "wordloom: cannot write pipe.txt: is a named pipe, not a file (FILE ACCESS ERROR 75)\n"},
           Case{"kept", "wordloom: cannot write kept.png: is read-only (FILE ACCESS ERROR 75)\n"},
       }) {
    testing::ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);
    dir.Write("kept.png", "a picture kept");
    ASSERT_EQ(::chmod((dir.path() / "kept.png").c_str(), 0444), 0);
    const auto result = RunWordloomWith("timeout 20", std::string("--headless --keys '' --dump ") + c.prefix,
                                        dir.path());
    EXPECT_EQ(result.status, 1) << c.prefix;
    EXPECT_EQ(result.out, c.said) << c.prefix;
    EXPECT_EQ(dir.Read("kept.png"), "a picture kept");
  }
}

// A dump replaces what was there whole: the new picture, never a mix of old and new.
TEST(HeadlessCliTest, DumpReplacesAnOlderOne) {
  testing::ScratchDirectory dir;
  dir.Write("title.txt", std::string(100000, 'x'));
  dir.Write("title.png", std::string(100000, 'x'));
  ASSERT_EQ(RunWordloom("--headless --keys '' --dump title", dir.path()).status, 0);
  EXPECT_EQ(dir.Read("title.txt").rfind("mode 320x200 ", 0), 0u);
  EXPECT_EQ(dir.Read("title.txt").find("xxx"), std::string::npos);
  Png png;
  EXPECT_TRUE(ReadPng(dir.path() / "title.png", png));
  EXPECT_EQ(png.width, 320u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"title.panel.txt", "title.png", "title.txt"}));  // nothing else left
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
  EXPECT_EQ(png.palette[6].green, 0x55);     // brown, not dark yellow
  EXPECT_EQ(png.pixels[20 * 320 + 70], 11);  // frame corner
  EXPECT_EQ(png.pixels[39 * 320 + 79], 12);  // cursor box corner
  EXPECT_EQ(png.pixels[100 * 320 + 5], 0);
  for (auto p : png.pixels) ASSERT_LT(p, 16);
}

TEST(HeadlessCliTest, KeysFileIgnoresLineEnds) {
  testing::ScratchDirectory dir;
  dir.Write("keys.txt", "x\nhe\r\nllo\n");
  const auto result = RunWordloom("--headless --keys-file keys.txt", dir.path());
  ASSERT_EQ(result.status, 0) << result.out;
  // Without --dump the final text dump goes to standard output.
  EXPECT_NE(result.out.find("? HELLO "), std::string::npos) << result.out;
}

TEST(HeadlessCliTest, DocumentationProbeLeavesTheFileAsItWas) {
  testing::ScratchDirectory dir;
  dir.Write("wordloom.doc", "docs\x1A tail");
  ASSERT_EQ(RunWordloom("--headless --keys 'x<Esc>'", dir.path()).status, 0);
  EXPECT_EQ(dir.Read("wordloom.doc"), "docs\x1A tail");
}

// The edit screen with an empty board, as its drawing rules lay it out: the captions in
// light cyan, "ESC=Quit" in light red, the board frame, and the cursor box at cell 1
// (its top edge the last pixel row of the empty answer cell, its bar across row 7).
const std::vector<std::string> kEmptyEditScreen = {
    "                                        ", "         EDIT/ENTER  CRYPTOGRAM         ",
    "        ?──────────────────────?        ", "        ?                      ?ESC=Quit",
    "        ? _                    ?        ", "        ?                      ?F1=Menu ",
    "        ? ?                    ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ?                      ?        ",
    "        ?                      ?        ", "        ????????????????????????        ",
    "          Press ENTER to solve          ", "                                        ",
    "                                        ",
};

TEST(HeadlessCliTest, TheTitleKeyAloneDumpsTheEditScreenAPersonWouldSee) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloom("--headless --keys x", dir.path());
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(testing::TextRows(result.out), kEmptyEditScreen) << result.out;
  const auto colours = testing::ColourRows(result.out);
  EXPECT_EQ(colours[1], ".........bbbbbbbbbb..bbbbbbbbbb.........");
  EXPECT_EQ(colours[3].substr(32), "cccccccc");
  EXPECT_EQ(colours[22], "..........bbbbb.eeeee.bb.bbbbb..........");
}

TEST(HeadlessCliTest, VersionAndHelpEndAtOnce) {
  testing::ScratchDirectory dir;
  const auto version = RunWordloom("--version", dir.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "wordloom " WORDLOOM_EXPECTED_VERSION "\n");
  const auto help = RunWordloom("-h", dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
}

// ---- wordloom FILE ----

// Four cells: Q/t, E/h, B/e, "/(empty), the rest blank.
std::string FourCellFile() {
  std::ifstream in(WORDLOOM_TEST_DATA "/four_cells.crp", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(PuzzleFileArgumentTest, TheBoardHoldsTheFilesCellsOnceTheTitleIsLeft) {
  testing::ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "old");
  dir.Write("old/QUOTE.CRP", FourCellFile());
  // The name differs in case from the file's: it is looked up in its folder.
  const auto result = RunWordloom("--headless --keys 'x<dump><Enter>' --dump shot old/Quote.crp", dir.path());
  ASSERT_EQ(result.status, 0) << result.out;
  const auto edit = testing::TextRows(dir.Read("shot-1.txt"));
  EXPECT_EQ(edit[1].substr(9, 22), "EDIT/ENTER  CRYPTOGRAM");
  EXPECT_EQ(edit[5].substr(10, 5), "QEB\" ");  // cipher row 1
  EXPECT_EQ(edit[4].substr(10, 4), "THE ");    // answer row 1
  // Solve mode's panel: the pool was rebuilt from the answers, so T, H and E are in use.
  const auto solve = testing::TextRows(dir.Read("shot.txt"));
  EXPECT_EQ(solve[1].substr(12, 16), "SOLVE CRYPTOGRAM");
  EXPECT_EQ(solve[8].substr(0, 8), "     F  ");
  EXPECT_EQ(solve[9].substr(0, 8), "  G     ");
  EXPECT_EQ(solve[13].substr(0, 8), "  O  P  ");
  EXPECT_EQ(solve[15].substr(0, 8), "  S     ");
}

TEST(PuzzleFileArgumentTest, AnUnreadableFileIsReportedBeforeAnyScreen) {
  testing::ScratchDirectory dir;
  dir.Write("half.crp", "\"Q\"\r\n");
  const auto missing = RunWordloom("--headless --keys x --dump shot nope.crp", dir.path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "wordloom: nope.crp: no such file (FILE NOT FOUND 53)\n");
  const auto half = RunWordloom("--headless --keys x --dump shot half.crp", dir.path());
  EXPECT_EQ(half.status, 2);
  EXPECT_EQ(half.out, "wordloom: half.crp: not a puzzle file (its data ends inside a cell) (BAD FILE DATA 62)\n");
  // A named pipe is refused at once: nothing waits for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.crp").c_str(), 0600), 0);
  const auto pipe = RunWordloom("--headless --keys x --dump shot pipe.crp", dir.path());
  EXPECT_EQ(pipe.status, 2);
  EXPECT_EQ(pipe.out, "wordloom: pipe.crp: is a named pipe, not a puzzle file (FILE ACCESS ERROR 75)\n");
  std::filesystem::create_directory(dir.path() / "SUB.CRP");
  const auto folder = RunWordloom("--headless --keys x --dump shot SUB.CRP", dir.path());
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.out, "wordloom: SUB.CRP: is a folder, not a puzzle file (FILE ACCESS ERROR 75)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.txt"));
  EXPECT_EQ(RunWordloom("--resume half.crp", dir.path()).status, 2);
}

// ---- No terminal, no display ----

TEST(NoScreenTest, WithoutTerminalOrDisplayItSaysSoInOneLine) {
  testing::ScratchDirectory dir;
  const auto result = RunWordloomWith("env -u DISPLAY -u WAYLAND_DISPLAY", "", dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "wordloom: needs a terminal or a display (or --headless)\n");
}

TEST(NoScreenTest, AnUnreachableDisplayGivesOneLineOfOursAndNoneOfTheLibraries) {
  testing::ScratchDirectory dir;
  // No X server listens on display 4093; Wayland is not named. Under the sanitizers the
  // window module's libraries keep memory for the process's life, which the leak check
  // would report; the program's own code is leak-checked by the rest of the suite.
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") +
                                    ":detect_leaks=0";
  const auto result = RunWordloomWith("env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:4093 " + no_leak_check,
                                      "", dir.path());
  EXPECT_EQ(result.status, 2);
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
  EXPECT_EQ(result.out.rfind("wordloom: ", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("or --headless"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace wordloom
