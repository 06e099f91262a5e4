#pragma once
// The board's user file SFUSERS.Dat: headerless 315-byte records, shared with the board's own
// programs. Opened once for the pass in compatibility mode, waiting while another program holds it;
// each change is made under the record's own region lock on a copy read afresh under that lock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "checker/change_under_way.hpp"
#include "checker/user_record.hpp"
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

enum class WriteOutcome {
  kWritten,    // the revised record is on disk
  kUnchanged,  // the fresh copy no longer called for a change: nothing written
  kInUse,      // another holder kept the record locked for the whole wait: nothing written
};

class UserFile {
 public:
  UserFile(DosFileSystem& dos, Console& console, Clock& clock)
      : dos_(dos), console_(console), clock_(clock) {}

  // Opens the file for reading and writing (a dry run too: the open writes nothing, and meets
  // what a run's open meets), waiting up to 10 s while another holder's sharing refuses it. Does
  // not return when it cannot be opened, but exits 1 with "Unable to Find SFUSERS.Dat" for a
  // missing or unreachable file, "Unable to Open SFUSERS.Dat - Access Denied" at once when the
  // host refuses it (permissions, a read-only file system, a directory: nothing to wait for), and
  // "Unable to Open SFUSERS.Dat - File In Use" when another holder's sharing refused it for the
  // whole wait. Each with what the host shows of it.
  void OpenUserFile();
  // Whole records in the file; a trailing partial record is not one.
  std::uint64_t UserRecordCount();
  // Checked: a short read stops the program with 100.
  void ReadUserRecord(std::uint64_t n, UserRecord& record);
  // Locks record n's region (waiting up to 10 s), reads it again into `record`, and lets `revise`
  // change the fresh copy; writes it only when revise answers true, then unlocks. A failed or short
  // write stops the program (101 for a short write) after the unlock. `under_way` begins at each
  // try of the lock and stays under way when one takes it, until the caller ends it.
  WriteOutcome WriteUserRecord(std::uint64_t n, UserRecord& record,
                               const std::function<bool(UserRecord&)>& revise,
                               ChangeUnderWay& under_way);
  // WriteUserRecord's steps without the write, for a file opened to read: the lock (a read lock,
  // which a node's write lock on the record refuses as it refuses ours), the fresh read, the
  // unlock; Written when `revise` called for a change that was not made.
  WriteOutcome CheckUserRecord(std::uint64_t n, UserRecord& record,
                               const std::function<bool(UserRecord&)>& revise,
                               ChangeUnderWay& under_way);
  // Takes back the change the last WriteUserRecord wrote, for a change whose log line could not
  // be written: under the record's lock (waiting up to 10 s) the record is read afresh and, when
  // it still holds the level written then, gets its level from before back; a level another
  // program set since is left as it stands. The console says which, after the unlock; nothing
  // stops the program here, so the caller's report of what failed comes next. The same in words,
  // for that report: "record 3 of SFUSERS.Dat: its change is not logged and was taken back".
  std::string TakeBackLastWrite();
  // The DOS result of the close.
  DosError CloseUserFile();

 private:
  // The level a write replaced, for taking it back.
  struct WrittenChange {
    std::uint64_t n = 0;
    std::int16_t level_before = 0;
    std::int16_t level = 0;
  };

  DosFileSystem& dos_;
  Console& console_;
  Clock& clock_;  // the waits for the file and its records
  DosFile file_;
  std::optional<WrittenChange> last_write_;
};

}  // namespace velbor::checker
