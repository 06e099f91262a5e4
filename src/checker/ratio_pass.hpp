#pragma once
// The checker's pass over the user file: every record shown, rated and, when the rules call for
// it, moved to a new level and logged.
#include <cstdint>
#include <functional>
#include <string>

#include "checker/pass_actions.hpp"
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/failure_advice.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// What a pass has done so far.
struct PassTally {
  std::uint64_t checked = 0;
  std::uint64_t downgraded = 0;
  std::uint64_t upgraded = 0;
  std::uint64_t in_use = 0;  // left unchanged: a node held the record for the whole wait
  // Of the downgraded, those already at the downgrade level: rewritten and logged, not moved.
  std::uint64_t already_down = 0;
  std::int16_t downgrade_level = 0;  // the level decided with
};

// Makes the directory current, or stops with the run-time error report and what the host shows
// of the path.
void EnterDirectory(DosFileSystem& dos, Console& console, const std::string& dos_path,
                    FailedOn failed_on);

// Whether a summary tells what a pass did, or what it would have done (a dry run).
enum class SummaryMood { kDone, kWould };
// "N users checked: D downgraded, U upgraded, H not changed (record in use)"; of a dry run
// "N users checked: D would be downgraded, U upgraded, H in use". Downgrades of users already
// at the downgrade level are counted apart behind D: ", A of them already at 9".
std::string SummaryLine(const PassTally& tally, SummaryMood mood = SummaryMood::kDone);

// A change as the pass made it (in a dry run: told it).
struct PassChange {
  std::uint64_t n = 0;  // the record's number, from 0
  ChangeKind kind = ChangeKind::kDowngrade;
  std::int16_t level_before = 0;  // as read under the record's lock
  // Whether the change moved the level (a downgrade of a user already at the downgrade level,
  // an upgrade to the downgrade level, leave it where it was).
  bool Moved(const UserRecord& record) const { return record.SecurityLevel() != level_before; }
};

// How a run follows its pass: the tally, and who hears of each record a node held (beside the
// " Record In Use - Not Changed " line on the console), of each change once it is logged (in a
// dry run: once it is told), and of each record as read, with its ratio, before any decision.
struct PassWatch {
  PassTally tally;
  std::function<void(std::uint64_t n, const UserRecord& record)> record_in_use;
  std::function<void(const PassChange& change, const UserRecord& record)> record_changed;
  std::function<void(const UserRecord& record, double ratio)> record_rated;
};

// Reads velbor.cfg in the current directory, changes into its work path, writes the log header and
// walks SFUSERS.Dat. Returns the configuration it read, with both files closed and the current
// directory left at the work path; stops the program itself on the failures it reports.
ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock);
// The same pass, carried out by `actions` (a real run or a dry run) and followed by `watch`.
ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock, PassActions& actions,
                       PassWatch& watch);

}  // namespace velbor::checker
