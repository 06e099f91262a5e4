#include "checker/user_file.hpp"

#include <string>

#include "checker/share_wait.hpp"
#include "runtime/halt.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

namespace {

constexpr std::string_view kUserFileName = "SFUSERS.Dat";
constexpr std::uint8_t kShareKindReadWriteCompatibility = 2;

std::uint64_t RecordOffset(std::uint64_t n) {
  return n * UserRecord::kSize;
}

std::string RecordText(std::uint64_t n) {
  return "record " + std::to_string(n) + " of SFUSERS.Dat";
}
}  // namespace

void UserFile::OpenUserFile() {
  dos_.SetShareMode(kShareKindReadWriteCompatibility);
  const DosError code = RetryWhileHeld(console_, DosError::AccessDenied, [this] {
    auto opened = dos_.Open(kUserFileName, dos_.record_open_mode());
    if (!opened.ok()) return opened.error();
    file_ = std::move(opened.value());
    return DosError::None;
  });
  if (code == DosError::None) return;
  if (code == DosError::AccessDenied) {
    console_.WriteLn("Unable to Open SFUSERS.Dat - File In Use");
  } else {
    console_.WriteLn("Unable to Find SFUSERS.Dat");
  }
  Halt(1);
}

std::uint64_t UserFile::UserRecordCount() {
  auto size = file_.Size();
  return CheckIo(console_, size, "sizing SFUSERS.Dat") / UserRecord::kSize;
}

void UserFile::ReadUserRecord(std::uint64_t n, UserRecord& record) {
  // The texts of the reports are made only when one is due: this runs for every record.
  if (const DosError error = file_.Seek(RecordOffset(n)); error != DosError::None) {
    RunError(console_, error, "seeking " + RecordText(n));
  }
  auto read = file_.Read(record.bytes());
  if (!read.ok()) RunError(console_, read.error(), "reading " + RecordText(n));
  if (read.value() < UserRecord::kSize) {
    RunError(console_, DosError::DiskRead, "reading " + RecordText(n));
  }
}

WriteOutcome UserFile::WriteUserRecord(std::uint64_t n, UserRecord& record,
                                       const std::function<bool(UserRecord&)>& revise) {
  const std::uint64_t offset = RecordOffset(n);
  const DosError locked = RetryWhileHeld(console_, DosError::LockViolation, [&] {
    return file_.LockRegion(LockFunction::Lock, offset, UserRecord::kSize);
  });
  if (locked == DosError::LockViolation) return WriteOutcome::InUse;
  CheckIo(console_, locked, "locking " + RecordText(n));

  // Whatever happens below, the region is given back before anything is reported.
  auto unlock = [&] { (void)file_.LockRegion(LockFunction::Unlock, offset, UserRecord::kSize); };
  DosError error = file_.Seek(offset);
  std::size_t count = 0;
  if (error == DosError::None) {
    auto read = file_.Read(record.bytes());
    error = read.ok() ? DosError::None : read.error();
    count = read.ok() ? read.value() : 0;
  }
  if (error != DosError::None || count < UserRecord::kSize) {
    unlock();
    RunError(console_, error != DosError::None ? error : DosError::DiskRead,
             "reading " + RecordText(n));
  }
  if (!revise(record)) {
    unlock();
    return WriteOutcome::Unchanged;
  }
  error = file_.Seek(offset);
  if (error == DosError::None) {
    auto written = file_.Write(record.bytes());
    if (!written.ok()) {
      error = written.error();
    } else if (written.value() < UserRecord::kSize) {
      error = DosError::DiskWrite;
    }
  }
  unlock();
  CheckIo(console_, error, "writing " + RecordText(n));
  return WriteOutcome::Written;
}

DosError UserFile::CloseUserFile() {
  return file_.Close();
}

}  // namespace velbor::checker
