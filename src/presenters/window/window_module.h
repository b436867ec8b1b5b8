// The window presenter as a module loaded at run time: SDL2 and the many libraries it
// brings (X11, Wayland, sound, D-Bus) are loaded only when a window is asked for, so the
// headless and terminal runs start small.
#pragma once

#include <cstddef>

#include "platform/machine.h"
#include "view/board_view.h"
#include "view/presenter.h"

// The module's file name; the program looks for it beside its own executable.
inline constexpr const char* kWindowModuleFile = "wordloom-window.so";

extern "C" {
// Opens the window; nullptr, with a message in `error` (`error_size` bytes, terminated),
// when it cannot. `square_pixels` non-zero keeps the PC's pixels square. With `panel`, the
// assistant's panel is shown beside the picture.
using WordloomOpenWindowFunction = wordloom::view::Presenter* (*)(int square_pixels,
                                                                  wordloom::view::PanelSource* panel, char* error,
                                                                  std::size_t error_size);
// Closes a window opened by the module.
using WordloomCloseWindowFunction = void (*)(wordloom::view::Presenter* host);
}

inline constexpr const char* kOpenWindowSymbol = "WordloomOpenWindow";
inline constexpr const char* kCloseWindowSymbol = "WordloomCloseWindow";
