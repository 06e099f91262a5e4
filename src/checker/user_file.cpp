#include "checker/user_file.hpp"

#include <optional>
#include <string>

#include "checker/lock_holding_stops.hpp"
#include "checker/share_wait.hpp"
#include "dos/lock_map.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"
#include "runtime/stop.hpp"

namespace velbor::checker {

namespace {

constexpr std::string_view kUserFileName = "SFUSERS.Dat";
constexpr std::uint8_t kShareKindReadWriteCompatibility = 2;

// Record n's bytes: where it is read and written, and the region its lock covers.
LockSpan RecordRegion(std::uint64_t n) {
  return RecordLockSpan(n, UserRecord::kSize);
}

// Made only when a report is due: the reads and writes run for every record.
std::string RecordText(std::uint64_t n) {
  return "record " + std::to_string(n) + " of SFUSERS.Dat";
}

// The host's error of a record's transfer, or `short_error` when fewer than its 315 bytes moved.
DosError WholeRecord(const DosResult<std::size_t>& moved, DosError short_error) {
  if (!moved.ok()) return moved.error();
  return moved.value() < UserRecord::kSize ? short_error : DosError::kNone;
}

// What a change under a record's lock came to; a failure is reported only once the lock is given
// back.
struct LockedChange {
  bool in_use = false;  // another holder kept the lock for the whole wait
  bool written = false;
  DosError error = DosError::kNone;
  std::string_view failed;  // with an error: "locking", "reading" or "writing"
  std::int16_t level_before = 0;

  static LockedChange Failed(DosError error, std::string_view failed) {
    LockedChange change;
    change.error = error;
    change.failed = failed;
    return change;
  }
  static LockedChange Done(bool written, std::int16_t level_before) {
    LockedChange change;
    change.written = written;
    change.level_before = level_before;
    return change;
  }
};

// Reads the record afresh, lets `revise` change it and writes it back when it did. A write cut
// short is put back as it was read.
LockedChange ChangeUnderLock(DosFile& file, std::uint64_t offset, UserRecord& record,
                             const std::function<bool(UserRecord&)>& revise) {
  DosError error = file.Seek(offset);
  if (error == DosError::kNone) error = WholeRecord(file.Read(record.bytes()), DosError::kDiskRead);
  if (error != DosError::kNone) return LockedChange::Failed(error, "reading");
  const UserRecord as_read = record;
  const std::int16_t level_before = as_read.SecurityLevel();
  if (!revise(record)) return LockedChange::Done(false, level_before);
  error = file.Seek(offset);
  if (error == DosError::kNone) {
    const DosResult<std::size_t> written = file.Write(record.bytes());
    error = WholeRecord(written, DosError::kDiskWrite);
    if (written.ok() && written.value() < UserRecord::kSize) {
      // Cut short by a full disk or the file-size limit: what landed may hold the new level, and
      // no log line will tell of it. It is put back as it was read; those bytes are already
      // stored below the limit, so this write fits.
      (void)file.Seek(offset);
      (void)file.Write(std::span(as_read.bytes()).first(written.value()));
    }
  }
  if (error != DosError::kNone) return LockedChange::Failed(error, "writing");
  return LockedChange::Done(true, level_before);
}

// What a change that cannot be logged came to, shown under the user's lines: the sysop learns
// whether the record is as it was before the run.
constexpr std::string_view kTakenBack = " Not Logged - Change Taken Back ";
constexpr std::string_view kChangedSince[] = {" Not Logged - Changed Since By ",
                                              " Another Program: Left As It Is "};
constexpr std::string_view kStillInUse[] = {" Not Logged - Record In Use, ",
                                            " Change Not Taken Back "};
constexpr std::string_view kNotTakenBack = " Not Logged - Not Taken Back: ";

// Locks record n's region (waiting up to 10 s), changes it (ChangeUnderLock) and unlocks. The
// lock's try that takes it begins `under_way`.
LockedChange ChangeRecord(DosFile& file, Console& console, Clock& clock, std::uint64_t n,
                          UserRecord& record, const std::function<bool(UserRecord&)>& revise,
                          ChangeUnderWay& under_way) {
  const LockSpan region = RecordRegion(n);
  // A stopped run holds no record: a stop that comes under the lock waits for the unlock.
  std::optional<StopsWait> stops_held;
  const DosError locked =
      TryThenRetryWhileHeld(console, clock, kShareWait, DosError::kLockViolation, [&] {
        return LockBeginningChange(under_way, [&] {
          return LockHoldingStops(stops_held, [&] {
            return file.LockRegion(LockFunction::kLock, region.offset, region.length);
          });
        });
      });
  if (locked == DosError::kLockViolation) {
    LockedChange held;
    held.in_use = true;
    return held;
  }
  if (locked != DosError::kNone) return LockedChange::Failed(locked, "locking");
  const LockedChange change = ChangeUnderLock(file, region.offset, record, revise);
  (void)file.LockRegion(LockFunction::kUnlock, region.offset, region.length);
  stops_held.reset();  // a stop that came under the lock stops the run here
  return change;
}

}  // namespace

void UserFile::OpenUserFile() {
  dos_.SetShareMode(kShareKindReadWriteCompatibility);
  // DOS answers 5 both for another holder's sharing and for the host's refusal (permissions, a
  // read-only file system, a directory of that name). Only the first goes away: the extended
  // error tells them apart, and the wait is for a holder alone.
  const DosError code =
      RetryWhileHeld(console_, clock_, kShareWait, DosError::kSharingViolation, [&] {
        auto opened = dos_.Open(kUserFileName, dos_.record_open_mode());
        if (!opened.ok()) {
          return opened.extended_error() == DosError::kSharingViolation
                     ? DosError::kSharingViolation
                     : opened.error();
        }
        file_ = std::move(opened.value());
        return DosError::kNone;
      });
  if (code == DosError::kNone) return;
  std::string_view message = "Unable to Find SFUSERS.Dat";
  std::string advice;
  if (code == DosError::kSharingViolation) {
    message = "Unable to Open SFUSERS.Dat - File In Use";
  } else {
    if (code == DosError::kAccessDenied) message = "Unable to Open SFUSERS.Dat - Access Denied";
    advice = FailureAdvice(dos_, kUserFileName, code, FailedOn::kUserFile);
  }
  StopWith(console_, message, 1, LineEnd::kAdded, std::string(message), std::move(advice));
}

std::uint64_t UserFile::UserRecordCount() {
  return CheckIo(console_, file_.Size(), "sizing SFUSERS.Dat") / UserRecord::kSize;
}

void UserFile::ReadUserRecord(std::uint64_t n, UserRecord& record) {
  if (const DosError error = file_.Seek(RecordRegion(n).offset); error != DosError::kNone) {
    RunError(console_, error, {"seeking", RecordText(n)});
  }
  const DosError error = WholeRecord(file_.Read(record.bytes()), DosError::kDiskRead);
  if (error != DosError::kNone) RunError(console_, error, {"reading", RecordText(n)});
}

WriteOutcome UserFile::WriteUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise,
                                       ChangeUnderWay& under_way) {
  const LockedChange change = ChangeRecord(file_, console_, clock_, n, record, revise, under_way);
  // The region is given back before anything is reported.
  if (change.in_use) return WriteOutcome::kInUse;
  if (change.error == DosError::kDiskWrite) {
    RunError(console_, change.error, {change.failed, RecordText(n)}, {},
             FailureAdvice(dos_, kUserFileName, change.error, FailedOn::kUserFile));
  }
  if (change.error != DosError::kNone) {
    RunError(console_, change.error, {change.failed, RecordText(n)});
  }
  if (!change.written) return WriteOutcome::kUnchanged;
  last_write_ = WrittenChange{n, change.level_before, record.SecurityLevel()};
  return WriteOutcome::kWritten;
}

std::string UserFile::TakeBackLastWrite() {
  if (!last_write_) return {};
  const WrittenChange written = *std::exchange(last_write_, std::nullopt);
  bool changed_since = false;
  UserRecord fresh;
  // Part of the change it takes back, whose hold stands until the caller's report: this one
  // only nests in it.
  ChangeUnderWay taking_back(console_);
  const LockedChange undone = ChangeRecord(
      file_, console_, clock_, written.n, fresh,
      [&](UserRecord& record) {
        // Another program's level is newer than ours: it stays.
        changed_since = record.SecurityLevel() != written.level;
        if (changed_since) return false;
        record.SetSecurityLevel(written.level_before);
        return true;
      },
      taking_back);
  const std::string record = RecordText(written.n) + ": its change is not logged";
  if (undone.in_use) {
    for (std::string_view line : kStillInUse) console_.WriteLn(line);
    return record + " and could not be taken back: in use";
  }
  if (undone.error != DosError::kNone) {
    const std::string failed = std::string(undone.failed) + " " + RecordText(written.n);
    console_.WriteLn(kNotTakenBack);
    console_.WriteLn(" Error " + std::to_string(DosCode(undone.error)) + " " + failed + " ");
    return record + " and could not be taken back: " + failed + ": " +
           std::string(DosErrorText(undone.error));
  }
  if (changed_since) {
    for (std::string_view line : kChangedSince) console_.WriteLn(line);
    return record + "; another program has set its level since, left as it is";
  }
  console_.WriteLn(kTakenBack);
  return record + " and was taken back";
}

WriteOutcome UserFile::CheckUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise,
                                       ChangeUnderWay& under_way) {
  bool called_for = false;
  const LockedChange check = ChangeRecord(
      file_, console_, clock_, n, record,
      [&](UserRecord& fresh) {
        called_for = revise(fresh);
        return false;  // nothing is written
      },
      under_way);
  if (check.in_use) return WriteOutcome::kInUse;
  if (check.error != DosError::kNone) {
    RunError(console_, check.error, {check.failed, RecordText(n)});
  }
  return called_for ? WriteOutcome::kWritten : WriteOutcome::kUnchanged;
}

DosError UserFile::CloseUserFile() {
  return file_.Close();
}

}  // namespace velbor::checker
