// The terminal presenter: the picture in a text terminal of at least 80 x 24 through
// ncursesw, the keys typed there as PC keys, the terminal's bell.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"
#include "view/board_view.h"
#include "view/presenter.h"

namespace wordloom::terminal {

// Takes over the terminal on standard input and output. Nothing, with `error` saying
// why, when there is no usable terminal there. The terminal is given back as it was when
// the program ends (with its final picture left on it as text, as the PC leaves its
// screen to the prompt), when the host is destroyed, and when the process is killed or
// crashes. Ctrl-\ stands for Ctrl-Break, which terminals do not send.
//
// The picture is centred in a larger terminal; in one of 24 rows, one text row is left
// out (RowLeftOut). While the terminal is too small for it, a message says so and keys
// wait, except Esc and Ctrl-C, which end the program. With `panel`, a terminal of at
// least 110 columns shows the assistant's panel beside the picture.
std::unique_ptr<view::Presenter> MakeTerminalHost(std::string& error, view::PanelSource* panel = nullptr);

}  // namespace wordloom::terminal
