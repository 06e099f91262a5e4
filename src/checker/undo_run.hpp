#pragma once
// `velbor --undo`: the last run that changed a record, as its undo file tells it, put back. Each
// record that still holds the level that run set, under that run's user name, gets its level from
// before back, under the same locks and waits as a pass (the open that waits while a node holds
// the file, the record's lock, the record read afresh under it), and the change line in
// velbor.log; a record changed since, or another user's now, is left as it is and named.
#include <cstdint>
#include <functional>
#include <string>

#include "checker/undo_file.hpp"
#include "checker/user_record.hpp"
#include "clock/clock.hpp"
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// Why a record was left as it is.
enum class UndoLeft {
  kChangedSince,  // its level is no longer the one the run set
  kOtherUser,     // its name is no longer the one the run changed: the record was reused
  kNoRecord,      // the user file ends before it
};

struct UndoTally {
  std::uint64_t put_back = 0;
  std::uint64_t left = 0;
  std::uint64_t in_use = 0;  // a node held the record for the whole wait: try again later
};

// Who hears of each record, as the undo (or its dry run) decides it; `now` is the record as read
// under its lock (put back: as written).
struct UndoWatch {
  UndoTally tally;
  std::string run;  // the undo file's run, once it is read: "the run of ..."
  std::function<void(const UndoEntry& entry, const UserRecord& now)> put_back;
  std::function<void(const UndoEntry& entry, const UserRecord& now, UndoLeft why)> left;
  std::function<void(const UndoEntry& entry)> in_use;
};

// A dry run opens the same files, takes the same locks and decides the same, and writes nothing.
enum class UndoMode { kPutBack, kDryRun };

// Reads velbor.cfg in the current directory, changes into its work path and undoes the run of its
// undo file there; returns the configuration read, the current directory left at the work path.
// An undo that went through every record (none in use) marks the file undone, so that no run is
// undone twice; one stopped half way leaves it to the next --undo, which finishes it. Stops with
// exit code 1 when there is nothing to undo (no undo file, one undone already, one that is not an
// undo file), and as a pass does on the failures it reports.
ConfigRecord UndoLastRun(DosFileSystem& dos, Console& console, Clock& clock, UndoMode mode,
                         UndoWatch& watch);

// The lines the command prints: "SFUSERS.Dat: record 17 (Bob Leech): 9 put back to 30",
// "... would be put back ...", the record left and why, and the summary.
std::string PutBackLine(const UndoEntry& entry, UndoMode mode);
std::string LeftLine(const UndoEntry& entry, const UserRecord& now, UndoLeft why);
std::string UndoInUseLine(const UndoEntry& entry);
std::string UndoSummaryLine(const UndoWatch& watch, UndoMode mode);

}  // namespace velbor::checker
