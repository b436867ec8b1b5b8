// The entry points of the loadable window module.
#include "presenters/window/window_module.h"

#include <cstring>
#include <string>

#include "presenters/window/window_host.h"

extern "C" {

// Null means the window failed to open; only then is `error` written, and a null or zero-sized
// buffer is skipped.
__attribute__((visibility("default"))) wordloom::view::Presenter* WordloomOpenWindow(
    int square_pixels, wordloom::view::PanelSource* panel, char* error, std::size_t error_size) {
  wordloom::window::WindowOptions options;
  if (square_pixels) options.shape = wordloom::window::PixelShape::kSquare;
  // Kept as a bare pointer and still called when the host closes, so the panel must outlive the
  // host.
  options.panel = panel;
  std::string message;
  auto host = wordloom::window::OpenWindowHost(options, message);
  if (!host && error && error_size > 0) {
    // strncpy adds no terminator when the message fills the space: with size 8, seven characters
    // are copied and index 7 ends them.
    std::strncpy(error, message.c_str(), error_size - 1);
    error[error_size - 1] = '\0';
  }
  return host.release();
}

// Destroying the host closes its window; null does nothing.
__attribute__((visibility("default"))) void WordloomCloseWindow(wordloom::view::Presenter* host) { delete host; }

}  // extern "C"

// The signatures above must stay those the program looks up.
static_assert(std::is_same_v<decltype(&WordloomOpenWindow), WordloomOpenWindowFunction>);
static_assert(std::is_same_v<decltype(&WordloomCloseWindow), WordloomCloseWindowFunction>);
