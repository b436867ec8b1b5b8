/*
 * Carries out one command line inside the program itself and prints the result through the
 * teletype. RunCommandInterpreter checks the argument tail and strips its switch, CarryOut takes
 * the first word as the command, and Type shows the named file. Words are taken off the front of a
 * view of the line, so each step sees what the one before it left. What goes wrong in a command is
 * printed, not returned; only a refused tail shows in the result.
 */
#include "platform/command_interpreter.h"

#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/teletype.h"

namespace wordloom::platform {

namespace {
constexpr char kEndOfText = '\x1A';  // DOS's end-of-file mark in text files
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Where COMMAND.COM ends a command word or an argument.
bool IsDelimiter(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }

std::string_view SkipDelimiters(std::string_view text) {
  while (!text.empty() && IsDelimiter(text.front())) text.remove_prefix(1);
  return text;
}

// Takes the next word off `text`.
std::string_view NextWord(std::string_view& text) {
  text = SkipDelimiters(text);
  std::size_t length = 0;
  while (length < text.size() && !IsDelimiter(text[length])) ++length;
  // `word` is a view into the same text: "type wordloom.doc" gives "type" and leaves "
  // wordloom.doc". An empty word means that nothing was left.
  const std::string_view word = text.substr(0, length);
  text.remove_prefix(length);
  return word;
}

void Say(Machine& machine, std::string_view message) {
  WriteTeletype(machine, message);
  WriteTeletype(machine, kLineEnd);
}

// The interpreter's words for a file it cannot show.
std::string TypeFailure(int error, std::string_view name) {
  const std::string shown = FoldToCapitals(name);
  switch (error) {
    case dos_error::kFileNotFound:
      return "File not found - " + shown;
    case dos_error::kPathNotFound:
      return "Path not found - " + shown;
    case dos_error::kBadFileName:
      return "Invalid filename or file not found";
    case dos_error::kDeviceUnavailable:
      return "Invalid drive specification";
    case dos_error::kTooManyFiles:
      return "Too many files open";
    case dos_error::kOutOfMemory:
      return "Insufficient memory";
    default:
      return "Access denied - " + shown;
  }
}

void Type(Machine& machine, std::string_view arguments) {
  const std::string_view name = NextWord(arguments);
  if (name.empty()) return Say(machine, "Required parameter missing");
  if (const std::string_view extra = NextWord(arguments); !extra.empty()) {
    return Say(machine, "Too many parameters - " + FoldToCapitals(extra));
  }
  // Shown piece by piece as read, up to DOS's end-of-file mark.
  const int error = machine.files().ReadInPieces(name, [&machine](std::string_view text) {
    // Without a mark `end` is npos: substr then takes the whole piece and the result asks for
    // more. For "AB", 1Ah, "CD" it is 2, so AB is written and false stops the reading.
    const auto end = text.find(kEndOfText);
    WriteTeletype(machine, text.substr(0, end));
    return end == std::string_view::npos;
  });
  if (error != 0) Say(machine, TypeFailure(error, name));
}

void CarryOut(Machine& machine, std::string_view command_line) {
  std::string_view rest = command_line;
  const std::string command = FoldToCapitals(NextWord(rest));
  if (command.empty()) return;
  if (command == "TYPE") return Type(machine, rest);
  Say(machine, "Bad command or file name");
}
}  // namespace

InterpreterStart RunCommandInterpreter(Machine& machine, std::string_view arguments) {
  // Measured before the blanks are skipped, so leading blanks count towards the 127.
  if (arguments.size() > kMaxArgumentTail) return InterpreterStart::kRefused;
  while (!arguments.empty() && IsBlank(arguments.front())) arguments.remove_prefix(1);
  if (arguments.size() < 2 || arguments[0] != '/' || (arguments[1] != 'C' && arguments[1] != 'c')) {
    return InterpreterStart::kRefused;
  }
  // No blank is needed after the switch: "/Ctype x" and "/C type x" both run TYPE with x.
  CarryOut(machine, arguments.substr(2));
  return InterpreterStart::kRan;
}

}  // namespace wordloom::platform
