#pragma once
// --codepage, which both programs take: the code page of the board's data (names, paths), and
// with it the host's locale, the character set of everything the programs write for a person.
#include <optional>

#include "program/options.hpp"

namespace velbor {

inline constexpr ProgramOption kCodePageOption{'\0', "codepage",
                                               "the code page of the board's names and paths: 437\n"
                                               "(the default), 850, 865 or another DOS code page",
                                               "N"};

// The host's locale, then the code page the command line names (the last --codepage); a usage
// error (64) for one that is no number or no code page iconv knows.
std::optional<int> TakeCodePages(const CommandLine& command, const ProgramUsage& usage);

}  // namespace velbor
