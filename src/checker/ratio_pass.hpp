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
};

// Makes the directory current, or stops with the run-time error report and what the host shows
// of the path.
void EnterDirectory(DosFileSystem& dos, Console& console, const std::string& dos_path,
                    FailedOn failed_on);

// "N users checked: D downgraded, U upgraded, H not changed (record in use)".
std::string SummaryLine(const PassTally& tally);

// How a run follows its pass: the tally, and who hears of each record a node held (beside the
// " Record In Use - Not Changed " line on the console).
struct PassWatch {
  PassTally tally;
  std::function<void(std::uint64_t n, const UserRecord& record)> record_in_use;
};

// Reads velbor.cfg in the current directory, changes into its work path, writes the log header and
// walks SFUSERS.Dat. Returns the configuration it read, with both files closed and the current
// directory left at the work path; stops the program itself on the failures it reports.
ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock);
// The same pass, carried out by `actions` (a real run or a dry run) and followed by `watch`.
ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock, PassActions& actions,
                       PassWatch& watch);

}  // namespace velbor::checker
