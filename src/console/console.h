// The console services: screen modes, text and rectangles, the keyboard, the bell, the
// end of the program, the error transfer and renaming files. Every other layer reaches
// the screen, the keyboard and the process only through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace wordloom::console {

enum class ScreenMode { kWorking, kDocument };  // 320 x 200 / 640 x 350, 16 colours

class Console {
 public:
  explicit Console(platform::Machine& machine);

  // ---- Screen ----
  // Selecting the active mode changes nothing; a real change clears the picture, sets
  // text colour 15, background 0 and the text cursor to 1,1.
  void SetScreenMode(ScreenMode mode);
  void SetColour(int text);
  void SetColour(int text, int background);
  void SetTextCursor(int row, int column);
  void WriteText(std::string_view text, bool line_end);
  // As WriteText, but every character is drawn as its glyph, control codes included: for
  // texts typed by the user, which must not clear, ring or move anything.
  void WriteGlyphs(std::string_view text, bool line_end);
  void WriteNumber(int value, bool line_end);
  void ClearScreen();
  void DrawRectangle(int x1, int y1, int x2, int y2, int colour);

  // Teletype output, for services that write character by character without the item
  // fit: draws a character (or acts on a control code) at the text cursor.
  void WriteCharacter(unsigned char c);
  void LineEnd();

  int cursor_row() const;
  int cursor_column() const;
  int columns() const;
  int text_colour() const;

  // ---- Keyboard and speaker ----
  // "" when no key waits; one character; or NUL and the scan code of an extended key.
  std::string PollKey();
  // One character: the key's, or NUL for an extended key or Ctrl-Break.
  std::string WaitKey();
  void Bell();

  // ---- Process ----
  [[noreturn]] void EndProgram();
  // The same for a break (Ctrl-C, Ctrl-Break) that ends the program: exit status 130,
  // as a shell reports a program that SIGINT ended.
  [[noreturn]] void EndProgramByBreak();

  // ---- Errors ----
  using ErrorHandler = std::function<void()>;
  void SetErrorHandler(ErrorHandler handler);
  int ErrorNumber() const { return error_number_; }
  // The handler's last step when the program is to go on: the failed operation returns
  // without effect and its caller carries on. Returning from the handler does the same.
  void ContinueAfterError() {}
  // Reports a failure: runs the handler, which either ends the program or returns, and
  // then the failing operation returns with no effect. With no handler installed, or
  // while the handler runs, the program ends.
  void RaiseError(int number);

  // ---- Files ----
  void RenameFile(std::string_view old_name, std::string_view new_name);

  platform::Machine& machine() { return machine_; }

 private:
  platform::Screen& screen() { return machine_.screen(); }
  const platform::Screen& screen() const { return machine_.screen(); }
  void DrawCharacter(unsigned char c);

  platform::Machine& machine_;
  bool mode_selected_ = false;
  ErrorHandler handler_;
  bool handler_running_ = false;
  int error_number_ = 0;
};

}  // namespace wordloom::console
