#pragma once
// Finding names in host directories the way a DOS file system would, without regard to case.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.hpp"

namespace velbor {

// What the listing says an entry is. A link or an entry of a file system that does not say is
// Unknown: only a look at what it leads to tells.
enum class EntryKind { Directory, Other, Unknown };

struct HostEntry {
  std::string name;  // as spelled on the host
  EntryKind kind = EntryKind::Unknown;
};

// The entry of the host directory `dir` that `name` reaches: the first in byte order of those that
// equal it without regard to ASCII case, whatever the spelling asked for, so every spelling of a
// name reaches the same entry. FileNotFound when there is none. One pass over the listing.
DosResult<HostEntry> FindEntry(const std::string& dir, std::string_view name);

// FindEntry for several names in one pass over the listing: the host spelling each reaches, ""
// for a name that reaches none.
DosResult<std::vector<std::string>> FindEntries(const std::string& dir,
                                                std::span<const std::string> names);

// Walks `components` down from `root`, each matched with FindEntry and each a directory; gives
// them as spelled on the host. PathNotFound when one is missing or is not a directory. The first
// `known` are a current directory matched before, already spelled as on the host: they are taken
// as they stand, so a name beside the current directory costs one lookup, not one per level.
DosResult<std::vector<std::string>> MatchDirectories(const std::string& root,
                                                     const std::vector<std::string>& components,
                                                     std::size_t known = 0);

}  // namespace velbor
