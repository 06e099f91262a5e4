#pragma once
// velbor from start to exit.
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"

namespace velbor {

// The pass, then the change into the data path. Returns the exit code of a normal run; stops
// through Halt otherwise.
int RunChecker(DosFileSystem& dos, Console& console);

}  // namespace velbor
