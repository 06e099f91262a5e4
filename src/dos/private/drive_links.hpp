#pragma once
// The drive letters of a start directory: dosdevices/<letter>: links, as the emulators keep them.
#include <string>

#include "dos/drive_letter.hpp"

namespace velbor {

// Host root of each letter A..Z, resolved once; empty for a letter with no link or whose link
// does not lead to a directory.
DriveTable<std::string> ReadDriveLinks(const std::string& start_dir);

}  // namespace velbor
