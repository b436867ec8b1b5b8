// The numbered errors of the DOS file and console services: the program's error numbers,
// kept with the host-file module below every layer.
#pragma once

#include "hostfs/errors.h"

namespace wordloom::platform {
namespace dos_error = hostfs::dos_error;
}  // namespace wordloom::platform
