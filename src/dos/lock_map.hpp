#pragma once
// The lock map: every byte range that our programs lock on the board's files, and what a lock
// there means. All of them are open-file-description locks (F_OFD_SETLK) on the host: a region
// lock of DosFile::LockRegion is a write lock when the handle may write, else a read lock; the
// share marker's kind is the sharing mode's (below). dosemu2 maps a DOS program's region locks to
// the same kind of lock on the same bytes, and DOSBox-X to classic fcntl locks, which exclude ours
// too; so a board node under either emulator and our programs see each other's locks. Never flock()
// a board file: dosemu2 takes flock for its own work and would hang.
//
//   bytes                  file           who locks it               meaning
//   ---------------------  -------------  -------------------------  ------------------------------
//   315 n ... 315 n + 314  SFUSERS.Dat    a board node, or velbor    record n is being changed: it
//                                         while it changes record n  is read afresh, decided and
//                                                                    written back under the lock,
//                                                                    and taken back under it too
//   2^32                   any board      whoever opens the file in  the share marker, the sharing
//                          file           a sharing mode other than  mode of an open as DOSBox-X
//                                         compatibility or deny-     shows it: a read lock lets the
//                                         none                       others only read, a write lock
//                                                                    lets them only write; every
//                                                                    open looks at it first
//   2^32 + 1               velbor.log     a run of velbor, from its  the log's turn: two runs side
//                                         look at the log's end      by side never cut into or
//                                         until it closes the log    write between each other's
//                                                                    lines
//   2^32 + 2               VELBOR.UND     a run of velbor that       a read lock: the run is adding
//                                         writes the undo file, from lines, so no other cuts the
//                                         its first line to its end  file (a move of the last run
//                                         to (read lock); a cut of the  the front, a torn line
//                                         cut); file (write lock, tried    the write lock: the file
//                                         is once, never waited for)    being cut, and a run about
//                                         to
//                                                                    add lines waits for its end
//
// A DOS program's offsets are 32-bit, so no record lock of a board program reaches 2^32; the
// turn and the undo file's byte lie past the marker, so no sharing check ever meets them. A
// record's lock covers its own bytes only: a node may change any other record meanwhile. A run
// stopped (Ctrl-Z) may keep the undo file's read lock: no run waits for it, another only leaves
// its cut for later.
#include <cstdint>

namespace velbor {

inline constexpr std::uint64_t kShareMarkerOffset = std::uint64_t{1} << 32;
inline constexpr std::uint64_t kLogTurnOffset = kShareMarkerOffset + 1;
inline constexpr std::uint64_t kUndoRunsOffset = kShareMarkerOffset + 2;
inline constexpr std::uint32_t kOneByte = 1;  // the marker, the turn and the undo byte are one each

struct LockSpan {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
};

// Record `index` of a file of `record_size`-byte records, no header.
constexpr LockSpan RecordLockSpan(std::uint64_t index, std::uint32_t record_size) {
  return {index * record_size, record_size};
}

}  // namespace velbor
