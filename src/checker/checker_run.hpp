#pragma once
// velbor from start to exit.
#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "program/logo_step.hpp"
#include "screen/console.hpp"
#include "screen/window_kit.hpp"

namespace velbor::checker {

// The last step of the checker's work: DataPath becomes the current drive and directory.
void EnterDataPath(DosFileSystem& dos, Console& console, const ConfigRecord& config);

// The checker's work on the board's files, the same in every kind of run: RatioPass (the
// configuration read, the change into the work path, the walk over the user file), then
// EnterDataPath.
void PassThenDataPath(DosFileSystem& dos, Console& console, Clock& clock, PassActions& actions,
                      PassWatch& watch);
// The same as a real run makes it, untallied.
void PassThenDataPath(DosFileSystem& dos, Console& console, Clock& clock);

// Window stack, logo, banner screen, the pass in the watch window, the change into the data path,
// the windows closed and the screen cleared. Returns the exit code of a normal run; stops through
// Halt otherwise, leaving the screen as it stands. `watch` follows the pass.
int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo, PassWatch& watch);
int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo);

}  // namespace velbor::checker
