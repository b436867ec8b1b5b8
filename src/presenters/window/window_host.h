// The window presenter: the PC picture in a desktop window (SDL2), the keyboard read
// from it, and the bell through the sound device.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"
#include "presenters/window/window_layout.h"
#include "view/presenter.h"

namespace wordloom::window {

struct WindowOptions {
  PixelShape shape = PixelShape::kPcScreen;
  view::PanelSource* panel = nullptr;  // the assistant's panel beside the picture
};

// True when there is a display to open a window on ($DISPLAY or $WAYLAND_DISPLAY set).
bool DisplayAvailable();

// Opens the program's window. Returns nothing, with `error` set, when it cannot.
// Closing the window ends the program as Esc does (status 0); Alt+Enter switches
// between the window and full screen.
std::unique_ptr<view::Presenter> OpenWindowHost(const WindowOptions& options, std::string& error);

}  // namespace wordloom::window
