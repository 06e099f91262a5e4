#pragma once
// The share marker: DOS sharing modes as the emulators show them on the host, a one-byte lock at
// kShareMarkerOffset of the file (the byte DOSBox-X uses; see dos/lock_map.hpp). A read lock there
// means "others may only read", a write lock "others may only write".
#include "dos/dos_error.hpp"
#include "dos/open_mode.hpp"

namespace velbor {

// SharingViolation when another holder's marker forbids an open with this access.
DosError CheckShareMarker(int fd, Access access);

// Sets our own marker for the sharing of `mode`: deny-write a read lock unless write-only,
// deny-read a write lock unless read-only, deny-all a read lock when read-only, else a write
// lock; compatibility and deny-none none. Each lock so chosen is one the access can hold (a read
// lock needs a readable descriptor, a write lock a writable one). SharingViolation when another
// holder's marker is in the way.
DosError SetShareMarker(int fd, OpenMode mode);

}  // namespace velbor
