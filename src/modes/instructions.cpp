#include "modes/instructions.h"

namespace wordloom::modes {

void RunInstructionsScreen(board::Program&) {}

}  // namespace wordloom::modes
