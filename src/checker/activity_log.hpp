#pragma once
// velbor.log, the checker's text log in the work directory: a two-line dated header per run and
// one CR LF line per change. Never held open between lines; every line goes out in one append,
// made under the log's lock so that runs side by side take turns. Only a regular file is taken
// for the log: a named pipe, a socket, a device or a directory under its name is refused when
// the header is written, before any record is touched.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "checker/ratio_rules.hpp"
#include "checker/user_record.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/io_check.hpp"
#include "screen/console.hpp"
#include "signals/stop_signals.hpp"

namespace velbor::checker {

// "Friday March 15, 1991".
std::string DateText(Clock& clock);
// A user's name as the log and every other report write it: each control byte as '?'.
std::string LogSafeName(std::string_view name);
// "SFUSERS.Dat: record N (NAME)", the name in UTF-8: how every line for the host names a record.
std::string NamedRecordText(std::uint64_t n, std::string_view name);
// The log's line for a change, without its line end: "Bob Leech Was Downgraded to a..: 9".
std::string ChangeLine(ChangeKind kind, const UserRecord& record);

class ActivityLog {
 public:
  ActivityLog(DosFileSystem& dos, Console& console, Clock& clock)
      : dos_(dos), console_(console), clock_(clock) {}

  // Creates the log when it does not open (shown as "Created Velbor.log", then 200 ms).
  void WriteLogHeader();
  // What WriteLogHeader would meet, with nothing written and nothing made (a dry run): a log that
  // may not be appended to, is not a regular file or cannot be made stops the program with the
  // report WriteLogHeader would end with.
  void LookAtLog();
  // `record` is the one just written back; its name and new level make the line. A missing log is
  // created silently. When the line cannot be written, `take_back` undoes the change before the
  // run stops with the report of what failed, whose words then tell what it says it did.
  void LogChange(ChangeKind kind, const UserRecord& record,
                 const std::function<std::string()>& take_back = {});

  // What the log is kept with, for the run's other record of its changes (the undo file).
  DosFileSystem& dos() const { return dos_; }
  Console& console() const { return console_; }
  Clock& clock() const { return clock_; }

 private:
  // Where the log's text ends, and whether a line stands open there.
  struct LogEnd {
    std::uint64_t offset = 0;
    bool open_line = false;  // the last byte is not a line feed
  };
  using Failure = std::optional<IoFailure>;

  // The log opened for appending: every write goes to its end.
  DosResult<DosFile> OpenForAppend(std::string_view name);
  // The reading open that asks whether the log is there, then the open for appending; a log
  // that does not open for reading is created.
  Failure OpenForLine(std::string_view name, DosFile& file);
  // A new, empty log; one that appeared since our open failed is taken as it is.
  Failure CreateLog(std::string_view name, DosFile& file);
  // The report of a log that neither opens nor can be made: what stands under its name when that
  // is no file, else the open of the log that `exists`, or its creation.
  IoFailure Refused(std::string_view name, DosError error, bool exists) const;
  // Waits (1 ms steps, up to 10 s on the clock) while another run appends. Stops are held back
  // in `stops_held` from the try that takes the lock; the caller resets it after the close.
  Failure LockLog(DosFile& file, std::string_view name, std::optional<StopsWait>& stops_held);
  // The end where the last line of this run left it, from one read of the tail; nothing when
  // the log is not as we left it.
  std::optional<LogEnd> EndAsLeft(DosFile& file) const;
  // The end from a look at the file: refused unless it is a regular file; then cut at the first
  // 0x1A among its last 128 bytes, if there is one.
  static Failure FindEnd(DosFile& file, std::string_view name, LogEnd& end);
  // Under the lock: the end, then one host write of whole CR LF lines, then the close. A write
  // cut short is taken back. `stops_held` holds stops back while the lock is held (LockLog).
  Failure AppendLines(DosFile& file, std::string_view name, const std::string& bytes,
                      std::optional<StopsWait>& stops_held);

  DosFileSystem& dos_;
  Console& console_;
  Clock& clock_;  // the date of the header and the wait for the log's lock
  // Where this run's last line ended the log; forgotten while a line is on its way.
  std::optional<std::uint64_t> end_as_left_;
};

}  // namespace velbor::checker
