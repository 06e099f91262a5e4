#include "checker/user_file.hpp"

#include <string>

#include "checker/share_wait.hpp"
#include "halt/halt.hpp"
#include "runtime/io_check.hpp"
#include "signals/stops_wait.hpp"

namespace velbor::checker {

namespace {

constexpr std::string_view kUserFileName = "SFUSERS.Dat";
constexpr std::uint8_t kShareKindReadWriteCompatibility = 2;
// A dry run's open: read-only, shared as a real run shares the file.
constexpr OpenMode kReadingMode = OpenMode::Of(Access::Read, Sharing::Compatibility);

std::uint64_t RecordOffset(std::uint64_t n) {
  return n * UserRecord::kSize;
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
    auto opened =
        dos_.Open(kUserFileName, access_ == Access::Read ? kReadingMode : dos_.record_open_mode());
    if (!opened.ok()) {
      cause = opened.extended_error();
      return opened.error();
    }
    file_ = std::move(opened.value());
    return DosError::None;
  });
  if (code == DosError::None) return;
  std::string_view message = "Unable to Open SFUSERS.Dat - Access Denied";
  if (code != DosError::AccessDenied) {
    message = "Unable to Find SFUSERS.Dat";
  } else if (cause == DosError::SharingViolation) {
    message = "Unable to Open SFUSERS.Dat - File In Use";
  }
  console_.WriteLn(message);
  Halt(1, std::string(message));
}

std::uint64_t UserFile::UserRecordCount() {
  return CheckIo(console_, file_.Size(), "sizing SFUSERS.Dat") / UserRecord::kSize;
}

void UserFile::ReadUserRecord(std::uint64_t n, UserRecord& record) {
  if (const DosError error = file_.Seek(RecordOffset(n)); error != DosError::None) {
    RunError(console_, error, {"seeking", RecordText(n)});
  }
  const DosError error = WholeRecord(file_.Read(record.bytes()), DosError::DiskRead);
  if (error != DosError::None) RunError(console_, error, {"reading", RecordText(n)});
}

bool UserFile::LockRecord(std::uint64_t n) {
  const DosError locked = RetryWhileHeld(
      console_, clock_, kShareWait, DosError::LockViolation,
      [&] { return file_.LockRegion(LockFunction::Lock, RecordOffset(n), UserRecord::kSize); });
  if (locked == DosError::LockViolation) return false;
  if (locked != DosError::None) RunError(console_, locked, {"locking", RecordText(n)});
  return true;
}

WriteOutcome UserFile::WriteUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise) {
  const std::uint64_t offset = RecordOffset(n);
  StopsWait stops_wait;  // a stopped run holds no record: a stop waits for the unlock
  if (!LockRecord(n)) return WriteOutcome::InUse;

  const LockedChange change = ChangeUnderLock(file_, offset, record, revise);
  // The region is given back before anything is reported.
  (void)file_.LockRegion(LockFunction::Unlock, offset, UserRecord::kSize);
  stops_wait.End();
  if (change.error != DosError::None) {
    RunError(console_, change.error, {change.failed, RecordText(n)});
  }
  return change.written ? WriteOutcome::Written : WriteOutcome::Unchanged;
}

WriteOutcome UserFile::CheckUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise) {
  const std::uint64_t offset = RecordOffset(n);
  StopsWait stops_wait;  // a stopped dry run holds no record either: its read lock keeps writers out
  if (!LockRecord(n)) return WriteOutcome::InUse;
  DosError error = file_.Seek(offset);
  if (error == DosError::None) error = WholeRecord(file_.Read(record.bytes()), DosError::DiskRead);
  (void)file_.LockRegion(LockFunction::Unlock, offset, UserRecord::kSize);
  if (error != DosError::None) RunError(console_, error, {"reading", RecordText(n)});
  return revise(record) ? WriteOutcome::Written : WriteOutcome::Unchanged;
}

DosError UserFile::CloseUserFile() {
  return file_.Close();
}

}  // namespace velbor::checker
