#include "checker/activity_log.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "checker/share_wait.hpp"
#include "dos/lock_map.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

namespace {
constexpr std::string_view kHeaderName = "velbor.log";
constexpr std::string_view kDowngradeName = "Velbor.log";
constexpr std::string_view kUpgradeName = "VELBOR.Log";
constexpr std::string_view kHeaderLine = "******************************************************* ";
constexpr std::uint8_t kEndOfFileMark = 0x1A;
constexpr std::uint64_t kEndOfFileWindow = 128;
// A run holds it for one write; 10 s of it is a hung run.
constexpr RetryWait kLogLockWait{std::chrono::milliseconds(1), std::chrono::seconds(10),
                                 WaitMeasure::Monotonic};

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A name is whatever a caller typed at the board. In the log its control bytes would end the line
// early (forging lines of their own), cut the log at a 0x1A on the next append, or steer the
// terminal the sysop reads the log in; each is written as '?'.
std::string LogSafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return safe;
}

}  // namespace

std::string DateText(Clock& clock) {
  const DosDate date = clock.Date();
  std::string text(kDayNames.at(static_cast<std::size_t>(date.day_of_week)));
  text += ' ';
  text += kMonthNames.at(static_cast<std::size_t>(date.month - 1));
  text += ' ' + std::to_string(date.day) + ", " + std::to_string(date.year);
  return text;
}

DosResult<DosFile> ActivityLog::OpenForAppend(std::string_view name) {
  // Appends land at the end even when another run appends between our lines.
  return dos_.Open(name, OpenMode::Of(Access::ReadWrite, Sharing::Compatibility),
                   WritePlacement::AtEnd);
}

DosResult<ActivityLog::LogEnd> ActivityLog::CutAtEndOfFileMark(DosFile& file) {
  auto size = file.Size();
  if (!size.ok()) return size.error();
  const std::uint64_t tail = std::min(size.value(), kEndOfFileWindow);
  if (tail == 0) return LogEnd{};
  std::array<std::uint8_t, kEndOfFileWindow> last{};
  const std::uint64_t tail_start = size.value() - tail;
  if (DosError error = file.Seek(tail_start); error != DosError::None) return error;
  auto read = file.Read(std::span(last.data(), tail));
  if (!read.ok()) return read.error();
  const auto end = last.begin() + static_cast<std::ptrdiff_t>(read.value());
  const auto mark = std::find(last.begin(), end, kEndOfFileMark);
  if (mark == end) {
    // The tail just read holds the last byte: no second read to see whether a line is open.
    return LogEnd{tail_start + read.value(), read.value() > 0 && *(end - 1) != '\n'};
  }
  const std::uint64_t cut = tail_start + static_cast<std::uint64_t>(mark - last.begin());
  if (DosError error = file.Truncate(cut); error != DosError::None) return error;
  return LogEnd{cut, false};
}

void ActivityLog::LockLog(DosFile& file, std::string_view name) {
  const DosError error =
      RetryWhileHeld(console_, clock_, kLogLockWait, DosError::LockViolation,
                     [&] { return file.LockRegion(LockFunction::Lock, kLogTurnOffset, kOneByte); });
  if (error != DosError::None) RunError(console_, error, {"locking", name});
}

DosFile ActivityLog::CreateLog(std::string_view name) {
  auto created = dos_.CreateNew(name, WritePlacement::AtEnd);
  if (!created.ok() && created.error() == DosError::FileExists) {
    // Another run made the log since our open failed: emptying it would take its lines.
    created = OpenForAppend(name);
  }
  return CheckIo(console_, std::move(created), {"creating", name});
}

void ActivityLog::AppendLines(DosFile& file, std::string_view name, const std::string& bytes) {
  // Held until the close: another run's cut cannot fall between our look at the end and our
  // write behind it, which would cut our lines away or cut into its own.
  LockLog(file, name);
  auto end = CutAtEndOfFileMark(file);
  CheckIo(console_, end, {"opening", name});
  // A run killed (SIGKILL) inside a write that crossed a page may have left part of a line: it is
  // ended here, so our lines start on a line of their own and no byte is lost. Text in front of an
  // end-of-file mark is followed at once, as DOS editors leave it.
  const std::string lines = end.value().open_line ? "\r\n" + bytes : bytes;
  auto written =
      file.Write(std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
  const std::size_t count = CheckIo(console_, written, {"writing", name});
  if (count < lines.size()) {
    // A disk that filled part way: the part that landed is taken back, so the log never holds a
    // torn line. No other run has written behind it: they wait for our lock.
    (void)file.Truncate(end.value().offset);
    RunError(console_, DosError::DiskWrite, {"writing", name});
  }
}

void ActivityLog::WriteLogHeader() {
  auto opened = OpenForAppend(kHeaderName);
  DosFile file;
  if (opened.ok()) {
    file = std::move(opened.value());
  } else {
    file = CreateLog(kHeaderName);
    console_.WriteLn("Created Velbor.log");
    console_.Delay(std::chrono::milliseconds(200));
  }
  // Both header lines in one append, so a run beside us cannot come between them.
  AppendLines(file, kHeaderName, std::string(kHeaderLine) + "\r\n" + DateText(clock_) + "\r\n");
  CheckIo(console_, file.Close(), {"closing", kHeaderName});
}

void ActivityLog::LogChange(ChangeKind kind, const UserRecord& record) {
  const std::string_view name = kind == ChangeKind::Downgrade ? kDowngradeName : kUpgradeName;
  const std::string_view text =
      kind == ChangeKind::Downgrade ? " Was Downgraded to a..: " : " Was Upgraded to a..: ";
  // The reading open only asks whether the log is there.
  auto probe = dos_.Open(name, OpenMode::Of(Access::Read, Sharing::Compatibility));
  DosFile file;
  if (!probe.ok()) {
    file = CreateLog(name);
  } else {
    CheckIo(console_, probe.value().Close(), {"closing", name});
    file = CheckIo(console_, OpenForAppend(name), {"opening", name});
  }
  AppendLines(file, name,
              LogSafeName(record.UserName()) + std::string(text) +
                  std::to_string(record.SecurityLevel()) + "\r\n");
  CheckIo(console_, file.Close(), {"closing", name});
}

}  // namespace velbor::checker
