// The web presenter: the picture on the page's canvas, the page's key events as PC keys,
// the bell through Web Audio. Built only by em++; the page's script (web/page.js) does the
// drawing and listening, and this host calls it through the functions of
// web/library_wordloom.js.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "view/board_view.h"
#include "view/presenter.h"
#include "platform/machine.h"

namespace wordloom::web {

// What the page asks for beside keys (its "New puzzle" and "Import"): `kind`, a file
// `name` and a `text`; the answer is a line for the page to show. Run where the program
// waits for a key, on its own stack, so that it may write files (which waits for the
// browser's storage too). The host answers the page's "fill" (the Fill in of a Solve,
// typed as keys) itself.
using PageRequest = std::function<std::string(std::string_view kind, std::string_view name, std::string_view text)>;

// The true key of the board's coded cells where the program coded them itself and kept
// the plain text (26 plain letters for A to Z, '.' for a letter without one), else empty:
// the assistant's worker cannot read the program's files, so it is sent with the view.
using KeptKeyOfView = std::function<std::string(const view::BoardView& view)>;

std::unique_ptr<view::Presenter> MakeWebHost(PageRequest request, KeptKeyOfView kept_key = nullptr);

// Tells the page that the program has ended with `status`.
void ProgramEnded(int status);

}  // namespace wordloom::web
