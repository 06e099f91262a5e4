#pragma once
// Finding names in host directories the way a DOS file system would, without regard to case.
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.hpp"

namespace velbor {

// The host spelling of `name` in the host directory `dir`: the exact name when such an entry
// exists, else the first entry in byte order that equals it without regard to ASCII case.
// FileNotFound when there is none.
DosResult<std::string> FindEntry(const std::string& dir, std::string_view name);

// Walks `components` down from `root`, each matched with FindEntry and each a directory; gives
// them as spelled on the host. PathNotFound when one is missing or is not a directory. The first
// `known` are a current directory matched before, already spelled as on the host: they are taken
// as they stand, so a name beside the current directory costs one lookup, not one per level.
DosResult<std::vector<std::string>> MatchDirectories(const std::string& root,
                                                     const std::vector<std::string>& components,
                                                     std::size_t known = 0);

}  // namespace velbor
