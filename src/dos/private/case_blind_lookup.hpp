#pragma once
// Finding names in host directories the way a DOS file system would, without regard to case.
#include <sys/types.h>

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_error.hpp"

namespace velbor {

// What the listing says an entry is. A link or an entry of a file system that does not say is
// Unknown: only a look at what it leads to tells.
enum class EntryKind { kDirectory, kOther, kUnknown };

struct HostEntry {
  std::string name;  // as spelled on the host
  EntryKind kind = EntryKind::kUnknown;
};

// The entry of the host directory `dir` that `name` (in the board's code page) reaches: the first
// in byte order of those that equal it without regard to case as DOS folds it, whatever the
// spelling asked for, so every spelling of a name reaches the same entry. A host name is UTF-8,
// as the emulators show a name with letters of the code page; one with a character the code page
// lacks is passed over, as DOS never sees it. FileNotFound when there is none. One pass over the
// listing.
DosResult<HostEntry> FindEntry(const std::string& dir, std::string_view name);

// What a listing saw of the directory it read, taken from the opened directory before its entries
// were read: which directory it is, when it last changed, and the type of its file system.
struct DirectoryState {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  long file_system_type = 0;  // statfs f_type
};

// Whether two names in the board's code page are the same without regard to case as DOS folds it
// (a..z, and "ö" to "Ö", "é" to "É" in 437).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// FindEntry for several names in one pass over the listing: the entry each reaches in `first`
// (as many as `names`; an empty name for a name that reaches none), and with `state`, the state
// of the directory listed.
DosError FindEntries(const std::string& dir, std::span<const std::string> names,
                     std::span<HostEntry> first, DirectoryState* state = nullptr);

}  // namespace velbor
