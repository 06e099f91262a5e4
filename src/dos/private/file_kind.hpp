#pragma once
// The kind of a host file from its stat mode bits.
#include <sys/types.h>

#include "dos/dos_file.hpp"

namespace velbor {

FileKind FileKindOf(mode_t mode);

}  // namespace velbor
