/*
 * Checks what the program does at start and on run-time errors, against a fake host and a scratch
 * directory. Each test gets its own machine, console and program, calls StartUp, then looks at the
 * board, the screen or the files left behind. Errors are raised through the console; their
 * handling shows in the program's fields, the keys left unread and, for an error that ends the
 * program, a thrown ProcessExit.
 */
#include "app/program_flow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_host.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace wordloom::app {
namespace {

using testing::Padded;
using testing::ScreenRow;

class ProgramFlowTest : public ::testing::Test {
 protected:
  ProgramFlowTest() : machine_(host_, scratch_.path()), console_(machine_), program_(console_) {}

  const platform::Screen& screen() const { return machine_.screen(); }

  // Members are built in the order declared and each takes earlier ones: machine from host and
  // path, console from machine, program from console. Reordering them would pass on objects not
  // yet built.
  testing::ScratchDirectory scratch_;
  testing::FakeHost host_;
  platform::Machine machine_;
  console::Console console_;
  board::Program program_;
};

TEST_F(ProgramFlowTest, ProbeFindsTheDocumentationAndLeavesItAlone) {
  scratch_.Write("wordloom.doc", "the documentation\r\n");
  // Taken before the probe, so that a rewrite with the same contents still shows as a changed
  // time.
  const auto before = std::filesystem::last_write_time(scratch_.path() / "wordloom.doc");
  StartUp(program_);
  EXPECT_EQ(program_.documentation_flag, 1);
  EXPECT_EQ(scratch_.Read("wordloom.doc"), "the documentation\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(scratch_.path() / "wordloom.doc"), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch_.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(ProgramFlowTest, ProbeFindsTheDocumentationWhateverTheCaseOfItsName) {
  scratch_.Write("WORDLOOM.DOC", "x");
  StartUp(program_);
  EXPECT_EQ(program_.documentation_flag, 1);
  EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "WORDLOOM.DOC"));
}

TEST_F(ProgramFlowTest, ProbeWithoutTheDocumentationLeavesTheFlagAtZero) {
  StartUp(program_);
  EXPECT_EQ(program_.documentation_flag, 0);
  // A probe that creates the file in order to open it would leave an entry here.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

TEST_F(ProgramFlowTest, StartUpFillsBothCellSetsWithTheTitleAndThePool) {
  StartUp(program_);
  EXPECT_EQ(program_.board.Cipher(5), "c");
  EXPECT_EQ(program_.board.Answer(25), "c");
  // A one-character blank, not the empty string a fresh board's cell reads as.
  EXPECT_EQ(program_.board.Cipher(1), " ");
  EXPECT_EQ(program_.board.Cipher(120), "s");
  EXPECT_EQ(program_.board.Answer(102), "f");
  EXPECT_EQ(program_.board.Pool(1), "a");
  EXPECT_EQ(program_.board.Pool(26), "z");
  EXPECT_EQ(program_.board.cipher_colour, 11);
  EXPECT_EQ(program_.board.answer_colour, 15);
}

TEST_F(ProgramFlowTest, EmptyBoardPutsOneBlankInEveryCellAndClears) {
  StartUp(program_);
  EmptyBoard(program_);
  for (int i = 1; i <= 120; ++i) {
    ASSERT_EQ(program_.board.Cipher(i), " ") << i;
    ASSERT_EQ(program_.board.Answer(i), " ") << i;
  }
  for (auto p : screen().pixels()) ASSERT_EQ(p, 0);
  EXPECT_EQ(console_.text_colour(), 15);
}

TEST_F(ProgramFlowTest, FileNotFoundIsReportedAndTheProgramGoesOn) {
  StartUp(program_);
  console_.ClearScreen();
  host_.keys = {platform::CharacterKey('k')};
  // A colour other than 14, so that finding 14 afterwards proves the report set it.
  console_.SetColour(11);
  console_.RaiseError(53);
  EXPECT_EQ(ScreenRow(screen(), 15), Padded("          FILE NOT FOUND 53"));
  EXPECT_EQ(ScreenRow(screen(), 16), Padded("          Hit any key to retry"));
  // With ten leading blanks, column 11 is the F of FILE and column 30 the last letter of "retry",
  // counting from 1.
  EXPECT_EQ(testing::CellColour(screen(), 15, 11), 14);
  EXPECT_EQ(testing::CellColour(screen(), 16, 30), 14);
  EXPECT_TRUE(host_.keys.empty()) << "the handler waits for one key";
  EXPECT_EQ(program_.missing_file_marker, "ERR53");
  EXPECT_EQ(program_.last_error_number, 53);
  EXPECT_EQ(console_.text_colour(), 14) << "the colour is left as the report set it";

  // The same error again behaves the same way.
  program_.missing_file_marker.clear();
  // An extended key must end the wait just as a character key does.
  host_.keys = {platform::ExtendedKey(59)};
  console_.RaiseError(53);
  EXPECT_EQ(program_.missing_file_marker, "ERR53");
  EXPECT_TRUE(host_.keys.empty());
}

TEST_F(ProgramFlowTest, AnyOtherErrorShowsItsNumberAndEndsWithoutWaiting) {
  StartUp(program_);
  // Left in the queue on purpose: a handler that waited would take it and the size below would be
  // 0.
  host_.keys = {platform::CharacterKey('k')};
  try {
    console_.RaiseError(61);
    FAIL() << "the program went on";
  } catch (const platform::ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(ScreenRow(screen(), row), Padded(row == 11 ? "              ERROR =  61" : "")) << row;
  }
  EXPECT_EQ(host_.keys.size(), 1u) << "no key is awaited";
  EXPECT_EQ(program_.last_error_number, 61);
}

}  // namespace
}  // namespace wordloom::app
