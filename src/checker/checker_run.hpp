#pragma once
// velbor from start to exit.
#include "dos/dos_file_system.hpp"
#include "program/logo_step.hpp"
#include "screen/console.hpp"
#include "screen/window_kit.hpp"

namespace velbor::checker {

// The checker's work on the board's files: the pass, then the change into the data path.
void CheckBoard(DosFileSystem& dos, Console& console, Clock& clock);

// Window stack, logo, banner screen, the pass in the watch window, the change into the data path,
// the windows closed and the screen cleared. Returns the exit code of a normal run; stops through
// Halt otherwise, leaving the screen as it stands.
int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo);

}  // namespace velbor::checker
