#pragma once
// --user=NAME: root becomes the board's user before the first file of the board is opened, with
// that user's groups (initgroups, setresgid, setresuid, in that order), and the host's own checks
// guard every open from there on. Anyone else may name only themselves.
#include <optional>
#include <string_view>

#include "program/options.hpp"

namespace velbor {

// The option both programs take.
inline constexpr ProgramOption kUserOption{'u', "user",
                                           "as root, run as user NAME (its groups too); the\n"
                                           "board's own user, as cron and systemd would",
                                           "NAME"};

// Switches to the last --user given, if any: none to go on, else the exit status after saying on
// standard error why not: 67 (EX_NOUSER) for a name the host does not know, 77 (EX_NOPERM) for
// another user asked by anyone but root or a switch the host refused.
std::optional<int> RunAsUser(std::string_view program, const CommandLine& command);

}  // namespace velbor
