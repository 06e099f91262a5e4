#include "checker/user_file.hpp"

#include <string>

#include "checker/share_wait.hpp"
#include "dos/lock_map.hpp"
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
  return moved.value() < UserRecord::kSize ? short_error : DosError::None;
}

// What WriteUserRecord did under the record's lock; a failure is reported only once the lock is
// given back.
struct LockedChange {
  bool written = false;
  DosError error = DosError::None;
  std::string_view failed;  // with an error: "reading" or "writing"
};

// Reads the record afresh, lets `revise` change it and writes it back when it did.
LockedChange ChangeUnderLock(DosFile& file, std::uint64_t offset, UserRecord& record,
                             const std::function<bool(UserRecord&)>& revise) {
  DosError error = file.Seek(offset);
  if (error == DosError::None) error = WholeRecord(file.Read(record.bytes()), DosError::DiskRead);
  if (error != DosError::None) return {false, error, "reading"};
  const UserRecord as_read = record;
  if (!revise(record)) return {};
  error = file.Seek(offset);
  if (error == DosError::None) {
    const DosResult<std::size_t> written = file.Write(record.bytes());
    error = WholeRecord(written, DosError::DiskWrite);
    if (written.ok() && written.value() < UserRecord::kSize) {
      // Cut short by a full disk or the file-size limit: what landed may hold the new level, and
      // no log line will tell of it. It is put back as it was read; those bytes are already
      // stored below the limit, so this write fits.
      (void)file.Seek(offset);
      (void)file.Write(std::span(as_read.bytes()).first(written.value()));
    }
  }
  if (error != DosError::None) return {false, error, "writing"};
  return {true, DosError::None, {}};
}
}  // namespace

void UserFile::OpenUserFile() {
  dos_.SetShareMode(kShareKindReadWriteCompatibility);
  // DOS answers 5 both for another holder's sharing and for the host's refusal (permissions, a
  // directory of that name); both are waited out, as a node may hold the file either way, and
  // the last refusal's extended error says which the message names.
  DosError cause = DosError::None;
  const DosError code = RetryWhileHeld(console_, clock_, kShareWait, DosError::AccessDenied, [&] {
    auto opened = dos_.Open(kUserFileName, dos_.record_open_mode());
    if (!opened.ok()) {
      cause = opened.extended_error();
      return opened.error();
    }
    file_ = std::move(opened.value());
    return DosError::None;
  });
  if (code == DosError::None) return;
  if (code != DosError::AccessDenied) StopWith(console_, "Unable to Find SFUSERS.Dat", 1);
  StopWith(console_,
           cause == DosError::SharingViolation ? "Unable to Open SFUSERS.Dat - File In Use"
                                                : "Unable to Open SFUSERS.Dat - Access Denied",
           1);
}

std::uint64_t UserFile::UserRecordCount() {
  return CheckIo(console_, file_.Size(), "sizing SFUSERS.Dat") / UserRecord::kSize;
}

void UserFile::ReadUserRecord(std::uint64_t n, UserRecord& record) {
  if (const DosError error = file_.Seek(RecordRegion(n).offset); error != DosError::None) {
    RunError(console_, error, {"seeking", RecordText(n)});
  }
  const DosError error = WholeRecord(file_.Read(record.bytes()), DosError::DiskRead);
  if (error != DosError::None) RunError(console_, error, {"reading", RecordText(n)});
}

WriteOutcome UserFile::WriteUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise) {
  const LockSpan region = RecordRegion(n);
  const DosError locked = RetryWhileHeld(
      console_, clock_, kShareWait, DosError::LockViolation,
      [&] { return file_.LockRegion(LockFunction::Lock, region.offset, region.length); });
  if (locked == DosError::LockViolation) return WriteOutcome::InUse;
  if (locked != DosError::None) RunError(console_, locked, {"locking", RecordText(n)});

  const LockedChange change = ChangeUnderLock(file_, region.offset, record, revise);
  // The region is given back before anything is reported.
  (void)file_.LockRegion(LockFunction::Unlock, region.offset, region.length);
  if (change.error != DosError::None) {
    RunError(console_, change.error, {change.failed, RecordText(n)});
  }
  return change.written ? WriteOutcome::Written : WriteOutcome::Unchanged;
}

DosError UserFile::CloseUserFile() {
  return file_.Close();
}

}  // namespace velbor::checker
