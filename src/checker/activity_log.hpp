#pragma once
// velbor.log, the checker's text log in the work directory: a two-line dated header per run and
// one CR LF line per change. Never held open between lines; every line goes out in one append,
// made under the log's lock so that runs side by side take turns.
#include <cstdint>
#include <string>
#include <string_view>

#include "checker/ratio_rules.hpp"
#include "checker/user_record.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// "Friday March 15, 1991".
std::string DateText(Clock& clock);
// A user's name as the log and every other report write it: each control byte as '?'.
std::string LogSafeName(std::string_view name);
// The log's line for a change, without its line end: "Bob Leech Was Downgraded to a..: 9".
std::string ChangeLine(ChangeKind kind, const UserRecord& record);

class ActivityLog {
 public:
  ActivityLog(DosFileSystem& dos, Console& console, Clock& clock)
      : dos_(dos), console_(console), clock_(clock) {}

  // Creates the log when it does not open (shown as "Created Velbor.log", then 200 ms).
  void WriteLogHeader();
  // `record` is the one just written back; its name and new level make the line. A missing log is
  // created silently.
  void LogChange(ChangeKind kind, const UserRecord& record);

 private:
  // The log opened for appending: every write goes to its end.
  DosResult<DosFile> OpenForAppend(std::string_view name);
  // A new, empty log; one that appeared since our open failed is taken as it is.
  DosFile CreateLog(std::string_view name);
  // Where the log's text ends, and whether a line stands open there.
  struct LogEnd {
    std::uint64_t offset = 0;
    bool open_line = false;  // the last byte is not a line feed
  };
  // The log cut at the first 0x1A among its last 128 bytes, if there is one; one read of them
  // tells both where the text ends and whether its last line is open.
  static DosResult<LogEnd> CutAtEndOfFileMark(DosFile& file);
  // Waits (1 ms steps, up to 10 s on the clock) while another run appends; stops the program
  // past that.
  void LockLog(DosFile& file, std::string_view name);
  // Under the lock: the cut, then one host write of whole CR LF lines; a write cut short is
  // taken back and stops the program with 101.
  void AppendLines(DosFile& file, std::string_view name, const std::string& bytes);

  DosFileSystem& dos_;
  Console& console_;
  Clock& clock_;  // the date of the header and the wait for the log's lock
};

}  // namespace velbor::checker
