#include "files/utilities_menu.h"

namespace wordloom::files {

void RunUtilitiesMenu(board::Program&) {}

}  // namespace wordloom::files
