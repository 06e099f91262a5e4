#pragma once
// The checker's pass over the user file: every record shown, rated and, when the rules call for
// it, moved to a new level and logged.
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// Reads velbor.cfg in the current directory, changes into its work path, writes the log header and
// walks SFUSERS.Dat. Returns the configuration it read, with both files closed and the current
// directory left at the work path; stops the program itself on the failures it reports.
ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock);

}  // namespace velbor::checker
