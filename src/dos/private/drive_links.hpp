#pragma once
// The drive letters of a start directory: dosdevices/<letter>: links, as the emulators keep them.
#include <array>
#include <string>

namespace velbor {

constexpr int kDriveCount = 26;

// Host root of each letter A..Z, resolved once; empty for a letter with no link or whose link
// does not lead to a directory.
std::array<std::string, kDriveCount> ReadDriveLinks(const std::string& start_dir);

}  // namespace velbor
