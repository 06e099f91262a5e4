#pragma once
// The directory a program starts in, where velbor.cfg and the dosdevices/ links are. The host may
// have removed it under the program's feet (a cwd deleted in another shell); then there is no
// such path to start from.
#include <string>
#include <string_view>

namespace velbor {

// The start directory as a host path; empty when the host has none to give, which has then been
// said on standard error ("velbor: the start directory: ...").
std::string StartDirectory(std::string_view program_name);

// The exit code of a run without a start directory: DOS error 3, path not found.
inline constexpr int kNoStartDirectory = 3;

}  // namespace velbor
