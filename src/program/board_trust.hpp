#pragma once
// As root, the look at the board before anything of it is opened for writing or made: the start
// directory, velbor.cfg, each drive link of WorkPath and DataPath and where it leads, those
// directories, SFUSERS.Dat and velbor.log (or the directory they would be made in), and every
// directory above each up to /. Root acts on a board only when no one else may change it; the
// board's own user runs it (runuser, its crontab, --user). Every open after the look walks the
// same checks (DosFileSystem), so what changes in between is refused there.
#include <optional>
#include <string>
#include <string_view>

#include "dos/host_trust.hpp"

namespace velbor {

// The first place on the board someone other than root may change; none when the process is not
// root, or the board is root's alone. What keeps a look from going on (no velbor.cfg, a path not
// found) is left to the run, which reports it and writes nothing before it.
std::optional<UntrustedPlace> UntrustedPlaceOfBoard(const std::string& start_dir);

// UntrustedPlaceOfBoard said on standard error, and 77 (EX_NOPERM) to end with; none to go on.
std::optional<int> RefuseBoardOthersMayChange(std::string_view program,
                                              const std::string& start_dir);

// The same, for a place an open of the run refused after the look.
int RefuseUntrustedPlace(std::string_view program, const UntrustedPlace& place);

}  // namespace velbor
