// The web presenter: the picture on the page's canvas, the page's key events as PC keys,
// the bell through Web Audio. Built only by em++; the page's script (web/page.js) does the
// drawing and listening, and this host calls it through the functions of
// web/library_wordloom.js.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace wordloom::web {

std::unique_ptr<platform::Host> MakeWebHost();

// Tells the page that the program has ended with `status`.
void ProgramEnded(int status);

}  // namespace wordloom::web
