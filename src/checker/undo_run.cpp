#include "checker/undo_run.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/change_under_way.hpp"
#include "checker/ratio_pass.hpp"
#include "checker/undo_journal.hpp"
#include "checker/user_file.hpp"
#include "codepage/board_code_page.hpp"
#include "config/config_file.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"
#include "runtime/stop.hpp"

namespace velbor::checker {

namespace {

constexpr int kNothingToUndo = 1;

// The work directory as a stop's words name it: in the board's characters, as the console's are.
std::string WorkDirText(const DosFileSystem& dos) {
  return Utf8AsBoardText(PrintableText(dos.CurrentHostDir()));
}

// `why` in the board's characters, as the console shows it.
[[noreturn]] void NothingToUndo(Console& console, const std::string& why) {
  StopWith(console, "Nothing to undo: " + why, kNothingToUndo, LineEnd::kAdded,
           "nothing to undo: " + why);
}

ConfigRecord ReadConfig(DosFileSystem& dos, Console& console) {
  DosFile file =
      CheckIoOn(console, OpenConfigFile(dos, kConfigFileName, Access::kRead),
                {"opening", kConfigFileName}, dos, kConfigFileName, FailedOn::kConfigFile);
  ConfigRecord config;
  CheckIo(console, ReadConfigRecord(file, config), {"reading", kConfigFileName});
  CheckIo(console, file.Close(), {"closing", kConfigFileName});
  return config;
}

// The undo file's bytes, or the stop that says there is nothing to undo.
std::string ReadUndoFile(DosFileSystem& dos, Console& console) {
  DosResult<DosFile> opened =
      dos.Open(kUndoFileName, OpenMode::Of(Access::kRead, Sharing::kCompatibility));
  if (!opened.ok() && opened.error() == DosError::kFileNotFound) {
    NothingToUndo(console, "no " + std::string(kUndoFileName) + " in " + WorkDirText(dos) +
                               ": no run has changed a record since velbor keeps one");
  }
  DosFile file = CheckIoOn(console, std::move(opened), {"opening", kUndoFileName}, dos,
                           kUndoFileName, FailedOn::kUndoFile);
  const std::uint64_t size = CheckIo(console, file.Size(), {"sizing", kUndoFileName});
  std::string bytes(size, '\0');
  const std::size_t read = CheckIo(
      console, file.Read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())),
      {"reading", kUndoFileName});
  bytes.resize(read);
  CheckIo(console, file.Close(), {"closing", kUndoFileName});
  return bytes;
}

// What one record came to under its lock.
struct Decision {
  std::optional<UndoLeft> left;
  bool back_already = false;  // put back by an undo that stopped since
  UndoFailure undo_failed;    // its put-back line could not be written: nothing changed
};

class Undo {
 public:
  Undo(DosFileSystem& dos, Console& console, Clock& clock, UndoMode mode, UndoWatch& watch,
       UndoJournal& journal)
      : console_(console),
        mode_(mode),
        watch_(watch),
        log_(dos, console, clock),
        journal_(journal),
        users_(dos, console, clock) {}

  void Run(const UndoRun& run, std::uint64_t undo_end, std::uint64_t undo_size) {
    const bool writes = mode_ == UndoMode::kPutBack;
    if (writes) {
      if (UndoFailure failed = journal_.Continue(undo_end, undo_size)) failed->Report(console_);
      log_.WriteLogHeader();
    } else {
      log_.LookAtLog();
    }
    users_.OpenUserFile();
    const std::uint64_t count = users_.UserRecordCount();
    for (const UndoEntry& entry : run.changes) {
      // A change that left the level as it was has nothing to put back; one left before, no more.
      if (entry.level_before == entry.level_set || run.left.contains(entry.n)) continue;
      PutBack(entry, count, run.put_back.contains(entry.n));
    }
    if (users_.CloseUserFile() != DosError::kNone) {
      StopWith(console_, " Problem Closing Users File  Program Halting... ", 1, LineEnd::kNone,
               "Problem Closing Users File");
    }
    if (writes && watch_.tally.in_use == 0) Note(journal_.NoteUndone());
  }

 private:
  void Note(const UndoFailure& failed) {
    if (failed) failed->Report(console_);
  }

  void Left(const UndoEntry& entry, const UserRecord& now, UndoLeft why) {
    if (mode_ == UndoMode::kPutBack) Note(journal_.NoteLeft(entry.n));
    ++watch_.tally.left;
    if (watch_.left) watch_.left(entry, now, why);
  }

  // Under the record's lock: whether it still holds what the run set, and if so its level from
  // before, once the undo file says so.
  bool Revise(const UndoEntry& entry, bool marked, UserRecord& fresh, Decision& decision) {
    if (fresh.UserName() != entry.name) {
      decision.left = UndoLeft::kOtherUser;
      return false;
    }
    if (fresh.SecurityLevel() != entry.level_set) {
      // One an undo began to put back and that holds another level was put back then. One that
      // holds its level from before has nothing to put back either: the run was killed between
      // its undo line and the record's write, or someone set that level again since.
      if (marked || fresh.SecurityLevel() == entry.level_before) {
        decision.back_already = true;
      } else {
        decision.left = UndoLeft::kChangedSince;
      }
      return false;
    }
    if (mode_ == UndoMode::kPutBack && !marked) {
      decision.undo_failed = journal_.NotePutBack(entry.n);
      if (decision.undo_failed) return false;
    }
    fresh.SetSecurityLevel(entry.level_before);
    return true;
  }

  void PutBack(const UndoEntry& entry, std::uint64_t count, bool marked) {
    UserRecord record;
    if (entry.n >= count) {
      record.SetUserName(entry.name);
      Left(entry, record, UndoLeft::kNoRecord);
      return;
    }
    Decision decision;
    ChangeUnderWay under_way(console_);
    const auto revise = [&](UserRecord& fresh) { return Revise(entry, marked, fresh, decision); };
    const WriteOutcome outcome = mode_ == UndoMode::kPutBack
                                     ? users_.WriteUserRecord(entry.n, record, revise, under_way)
                                     : users_.CheckUserRecord(entry.n, record, revise, under_way);
    if (decision.undo_failed) {
      decision.undo_failed->Report(
          console_, "record " + std::to_string(entry.n) + " of SFUSERS.Dat not put back");
    }
    switch (outcome) {
      case WriteOutcome::kWritten: {
        if (mode_ == UndoMode::kPutBack) {
          const ChangeKind kind =
              entry.level_before > entry.level_set ? ChangeKind::kUpgrade : ChangeKind::kDowngrade;
          log_.LogChange(kind, record, [&] { return users_.TakeBackLastWrite(); });
        }
        ++watch_.tally.put_back;
        if (watch_.put_back) watch_.put_back(entry, record);
        break;
      }
      case WriteOutcome::kInUse:
        ++watch_.tally.in_use;
        if (watch_.in_use) watch_.in_use(entry);
        break;
      case WriteOutcome::kUnchanged:
        if (decision.left) Left(entry, record, *decision.left);
        break;
    }
    under_way.End();
  }

  Console& console_;
  UndoMode mode_;
  UndoWatch& watch_;
  ActivityLog log_;
  UndoJournal& journal_;
  UserFile users_;
};

}  // namespace

ConfigRecord UndoLastRun(DosFileSystem& dos, Console& console, Clock& clock, UndoMode mode,
                         UndoWatch& watch) {
  ConfigRecord config = ReadConfig(dos, console);
  EnterDirectory(dos, console, config.work_path, FailedOn::kWorkPath);
  // An undo that writes holds the runs' read lock from before its read to its end: no run cuts
  // the file under it, and its lines go behind what it read or nowhere.
  UndoJournal journal(dos, clock);
  if (mode == UndoMode::kPutBack) {
    if (UndoFailure failed = journal.JoinRuns()) failed->Report(console);
  }
  const std::string bytes = ReadUndoFile(dos, console);
  std::size_t bad_line = 0;
  const std::optional<UndoRun> run = ParseUndoFile(bytes, bad_line);
  if (!run) {
    NothingToUndo(console, std::string(kUndoFileName) + " in " + WorkDirText(dos) + ": line " +
                               std::to_string(bad_line) + " is not a line of velbor's undo file");
  }
  watch.run = run->run;
  if (run->undone) NothingToUndo(console, run->run + " was undone already");
  // A line whose write did not finish is cut off: the undo's own lines go behind the last whole.
  const std::size_t whole = bytes.rfind("\r\n") + 2;
  Undo(dos, console, clock, mode, watch, journal).Run(*run, whole, bytes.size());
  return config;
}

std::string PutBackLine(const UndoEntry& entry, UndoMode mode) {
  return NamedRecordText(entry.n, entry.name) + ": " + std::to_string(entry.level_set) +
         (mode == UndoMode::kDryRun ? " would be put back to " : " put back to ") +
         std::to_string(entry.level_before);
}

std::string LeftLine(const UndoEntry& entry, const UserRecord& now, UndoLeft why) {
  switch (why) {
    case UndoLeft::kChangedSince:
      return NamedRecordText(entry.n, entry.name) + ": left at " +
             std::to_string(now.SecurityLevel()) + ": its level was changed since that run set " +
             std::to_string(entry.level_set);
    case UndoLeft::kOtherUser:
      return NamedRecordText(entry.n, now.UserName()) + ": left as it is: it is no longer " +
             BoardToUtf8(LogSafeName(entry.name)) + "'s record";
    case UndoLeft::kNoRecord:
      break;
  }
  return NamedRecordText(entry.n, entry.name) + ": left: the user file ends before it";
}

std::string UndoInUseLine(const UndoEntry& entry) {
  return NamedRecordText(entry.n, entry.name) + ": in use, not put back";
}

std::string UndoSummaryLine(const UndoWatch& watch, UndoMode mode) {
  const UndoTally& tally = watch.tally;
  const bool would = mode == UndoMode::kDryRun;
  return "Undo of " + watch.run + ": " + std::to_string(tally.put_back) +
         (would ? " would be put back, " : " put back, ") + std::to_string(tally.left) +
         " left as they are, " + std::to_string(tally.in_use) +
         (would ? " in use" : " not put back (record in use)");
}

}  // namespace velbor::checker
