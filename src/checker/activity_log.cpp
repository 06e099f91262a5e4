#include "checker/activity_log.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "checker/lock_holding_stops.hpp"
#include "checker/log_header.hpp"
#include "checker/share_wait.hpp"
#include "codepage/board_code_page.hpp"
#include "dos/lock_map.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

namespace {
// The header and the two kinds of change line each name the log in a letter case of their own, as
// the DOS program that first kept this log did. DOS matches names without regard to case, so
// there the three spellings never showed; here the lookup is case-blind too and all three reach
// one file, and the spelling shows only where an operation creates the log: the file then
// carries that operation's name.
constexpr std::string_view kHeaderName = "velbor.log";
constexpr std::string_view kDowngradeName = "Velbor.log";
constexpr std::string_view kUpgradeName = "VELBOR.Log";
constexpr std::uint8_t kEndOfFileMark = 0x1A;
constexpr std::uint64_t kEndOfFileWindow = 128;
// Read and write, for the cut at an end-of-file mark; every write goes to the end.
constexpr OpenMode kAppendMode = OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility);
// A run holds it for one write; 10 s of it is a hung run.
constexpr RetryWait kLogLockWait{std::chrono::milliseconds(1), std::chrono::seconds(10),
                                 WaitMeasure::kMonotonic};

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// A name is whatever a caller typed at the board. In the log its control bytes would end the line
// early (forging lines of their own), cut the log at a 0x1A on the next append, or steer the
// terminal the sysop reads the log in; each is written as '?'.
std::string LogSafeName(std::string_view name) {
  return PrintableText(name);
}

std::string NamedRecordText(std::uint64_t n, std::string_view name) {
  return "SFUSERS.Dat: record " + std::to_string(n) + " (" + BoardToUtf8(LogSafeName(name)) + ")";
}

std::string ChangeLine(ChangeKind kind, const UserRecord& record) {
  const std::string_view text =
      kind == ChangeKind::kDowngrade ? " Was Downgraded to a..: " : " Was Upgraded to a..: ";
  char level[8];
  const auto level_length = static_cast<std::size_t>(
      std::to_chars(std::begin(level), std::end(level), record.SecurityLevel()).ptr - level);
  std::string line = LogSafeName(record.UserName());
  // Room for the line end too, which the log puts behind it.
  line.reserve(line.size() + text.size() + level_length + 2);
  line.append(text).append(level, level_length);
  return line;
}

namespace {

// What stands where the log should be, as the report names it.
std::string_view KindText(FileKind kind) {
  switch (kind) {
    case FileKind::kDirectory:
      return "a directory";
    case FileKind::kFifo:
      return "a FIFO (named pipe)";
    case FileKind::kSocket:
      return "a socket";
    case FileKind::kCharacterDevice:
      return "a character device";
    case FileKind::kBlockDevice:
      return "a block device";
    case FileKind::kRegular:
    case FileKind::kOther:
      break;
  }
  return "a file of another kind";
}

// The log is refused when it is not a regular file: a line written into a named pipe or a device
// is no record of a change. DOS answers 5 where a directory stands in a file's place; the others
// stand there the same way.
IoFailure NotAFile(std::string_view name, FileKind kind) {
  return IoFailure(
      DosError::kAccessDenied,
      "opening " + std::string(name) + ": " + std::string(KindText(kind)) + ", not a regular file");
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
  return dos_.Open(name, kAppendMode, WritePlacement::kAtEnd);
}

ActivityLog::Failure ActivityLog::OpenForLine(std::string_view name, DosFile& file) {
  // The quick way: a probe that only opens and closes, and the open for appending, which makes
  // the sharing checks that the reading open would have made (an append is refused wherever a
  // read is) and cannot open a directory. The two are one step: the append opens the file the
  // probe's lookup found. Anything else is left to the full way.
  ProbedFile found;
  if (dos_.Probe(name, &found) == DosError::kNone) {
    if (auto opened = dos_.Open(found, kAppendMode, WritePlacement::kAtEnd); opened.ok()) {
      file = std::move(opened.value());
      return std::nullopt;
    }
  }
  // The reading open only asks whether the log is there.
  auto probe = dos_.Open(name, OpenMode::Of(Access::kRead, Sharing::kCompatibility));
  if (!probe.ok()) return CreateLog(name, file);
  if (const DosError error = probe.value().Close(); error != DosError::kNone) {
    return IoFailure(error, {"closing", name});
  }
  auto opened = OpenForAppend(name);
  if (!opened.ok()) return IoFailure(opened.error(), {"opening", name});
  file = std::move(opened.value());
  return std::nullopt;
}

ActivityLog::Failure ActivityLog::CreateLog(std::string_view name, DosFile& file) {
  auto created = dos_.CreateNew(name, WritePlacement::kAtEnd);
  const bool exists = !created.ok() && created.error() == DosError::kFileExists;
  if (exists) {
    // There is a log (another run may have made it since our open failed): emptying it would take
    // its lines.
    created = OpenForAppend(name);
  }
  if (!created.ok()) return Refused(name, created.error(), exists);
  file = std::move(created.value());
  return std::nullopt;
}

IoFailure ActivityLog::Refused(std::string_view name, DosError error, bool exists) const {
  // What stands under the name and cannot be opened as a file (a socket, a directory) is named.
  const DosResult<FileKind> kind = dos_.KindOf(name);
  if (kind.ok() && kind.value() != FileKind::kRegular) return NotAFile(name, kind.value());
  const FailedOn failed_on = exists ? FailedOn::kLogOpen : FailedOn::kLogCreate;
  return IoFailure(error, {exists ? "opening" : "creating", name},
                   FailureAdvice(dos_, name, error, failed_on));
}

ActivityLog::Failure ActivityLog::LockLog(DosFile& file, std::string_view name,
                                          std::optional<StopsWait>& stops_held) {
  const DosError error =
      TryThenRetryWhileHeld(console_, clock_, kLogLockWait, DosError::kLockViolation, [&] {
        return LockHoldingStops(stops_held, [&] {
          return file.LockRegion(LockFunction::kLock, kLogTurnOffset, kOneByte);
        });
      });
  if (error != DosError::kNone) return IoFailure(error, {"locking", name});
  return std::nullopt;
}

std::optional<ActivityLog::LogEnd> ActivityLog::EndAsLeft(DosFile& file) const {
  if (!end_as_left_ || *end_as_left_ == 0) return std::nullopt;
  const std::uint64_t end = *end_as_left_;
  const std::uint64_t tail = std::min(end, kEndOfFileWindow);
  // One byte more than should be there: a log that grew gives it, one that shrank gives less.
  // A named pipe or a socket cannot be read at a position, and a device gives no end where the
  // file did, so whatever now stands under the name is looked at in full.
  std::array<std::uint8_t, kEndOfFileWindow + 1> last;  // only the bytes read are looked at
  if (file.Seek(end - tail) != DosError::kNone) return std::nullopt;
  const auto read = file.ReadOnce(std::span(last.data(), tail + 1));
  if (!read.ok() || read.value() != tail) return std::nullopt;
  if (std::memchr(last.data(), kEndOfFileMark, tail) != nullptr) return std::nullopt;
  return LogEnd{end, last[tail - 1] != '\n'};
}

ActivityLog::Failure ActivityLog::FindEnd(DosFile& file, std::string_view name, LogEnd& end) {
  const DosResult<FileStat> stat = file.Stat();
  if (!stat.ok()) return IoFailure(stat.error(), {"sizing", name});
  if (stat.value().kind != FileKind::kRegular) return NotAFile(name, stat.value().kind);
  const std::uint64_t size = stat.value().size;
  const std::uint64_t tail = std::min(size, kEndOfFileWindow);
  if (tail == 0) {
    end = LogEnd{};
    return std::nullopt;
  }
  std::array<std::uint8_t, kEndOfFileWindow> last{};
  const std::uint64_t tail_start = size - tail;
  if (DosError error = file.Seek(tail_start); error != DosError::kNone) {
    return IoFailure(error, {"seeking", name});
  }
  const auto read = file.Read(std::span(last.data(), tail));
  if (!read.ok()) return IoFailure(read.error(), {"reading", name});
  const auto text_end = last.begin() + static_cast<std::ptrdiff_t>(read.value());
  const auto mark = std::find(last.begin(), text_end, kEndOfFileMark);
  if (mark == text_end) {
    // The tail just read holds the last byte: no second read to see whether a line is open.
    end = LogEnd{tail_start + read.value(), read.value() > 0 && *(text_end - 1) != '\n'};
    return std::nullopt;
  }
  const std::uint64_t cut = tail_start + static_cast<std::uint64_t>(mark - last.begin());
  if (DosError error = file.Truncate(cut); error != DosError::kNone) {
    return IoFailure(error, {"cutting", name});
  }
  end = LogEnd{cut, false};
  return std::nullopt;
}

ActivityLog::Failure ActivityLog::AppendLines(DosFile& file, std::string_view name,
                                              const std::string& bytes,
                                              std::optional<StopsWait>& stops_held) {
  // Held until the close: another run's cut cannot fall between our look at the end and our
  // write behind it, which would cut our lines away or cut into its own.
  if (Failure failed = LockLog(file, name, stops_held)) return failed;
  LogEnd end;
  if (const std::optional<LogEnd> as_left = EndAsLeft(file)) {
    end = *as_left;
  } else if (Failure failed = FindEnd(file, name, end)) {
    return failed;
  }
  end_as_left_.reset();
  // A run killed (SIGKILL) inside a write that crossed a page may have left part of a line: it is
  // ended here, so our lines start on a line of their own and no byte is lost. Text in front of an
  // end-of-file mark is followed at once, as DOS editors leave it.
  const std::string lines = end.open_line ? "\r\n" + bytes : bytes;
  const auto written =
      file.Write(std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
  if (!written.ok()) {
    return IoFailure(written.error(), {"writing", name},
                     FailureAdvice(dos_, name, written.error(), FailedOn::kLogOpen));
  }
  if (written.value() < lines.size()) {
    // A disk that filled part way: the part that landed is taken back, so the log never holds a
    // torn line. No other run has written behind it: they wait for our lock.
    (void)file.Truncate(end.offset);
    return IoFailure(DosError::kDiskWrite, {"writing", name},
                     FailureAdvice(dos_, name, DosError::kDiskWrite, FailedOn::kLogOpen));
  }
  if (const DosError error = file.Close(); error != DosError::kNone) {
    return IoFailure(error, {"closing", name});
  }
  end_as_left_ = end.offset + lines.size();
  return std::nullopt;
}

void ActivityLog::WriteLogHeader() {
  auto opened = OpenForAppend(kHeaderName);
  // Made before the file, so it ends after the file's close on every way out: a stopped run holds
  // no lock on the log.
  std::optional<StopsWait> stops_held;
  DosFile file;
  if (opened.ok()) {
    file = std::move(opened.value());
  } else {
    if (const Failure failed = CreateLog(kHeaderName, file)) failed->Report(console_);
    console_.WriteLn("Created Velbor.log");
    console_.Delay(std::chrono::milliseconds(200));
  }
  // Both header lines in one append, so a run beside us cannot come between them.
  const std::string lines = std::string(kLogHeaderLine) + "\r\n" + DateText(clock_) + "\r\n";
  if (const Failure failed = AppendLines(file, kHeaderName, lines, stops_held)) {
    (void)file.Close();  // the log's turn is given back before the report
    stops_held.reset();
    failed->Report(console_);
  }
}

void ActivityLog::LookAtLog() {
  // WriteLogHeader's steps, each asked of the host without a byte written: its open for appending
  // (an open writes nothing), the look at what it opened, and what its create would meet.
  DosResult<DosFile> opened = OpenForAppend(kHeaderName);
  if (opened.ok()) {
    const DosResult<FileStat> stat = opened.value().Stat();
    (void)opened.value().Close();
    if (!stat.ok()) IoFailure(stat.error(), {"sizing", kHeaderName}).Report(console_);
    if (stat.value().kind != FileKind::kRegular) {
      NotAFile(kHeaderName, stat.value().kind).Report(console_);
    }
    return;
  }
  const DosError create = dos_.MayCreateNew(kHeaderName);
  if (create == DosError::kNone) return;  // the header would make the log
  if (create == DosError::kFileExists) Refused(kHeaderName, opened.error(), true).Report(console_);
  Refused(kHeaderName, create, false).Report(console_);
}

void ActivityLog::LogChange(ChangeKind kind, const UserRecord& record,
                            const std::function<std::string()>& take_back) {
  const std::string_view name = kind == ChangeKind::kDowngrade ? kDowngradeName : kUpgradeName;
  // Made before the file, so it ends after the file's close on every way out: a stopped run holds
  // no lock on the log.
  std::optional<StopsWait> stops_held;
  DosFile file;
  Failure failed = OpenForLine(name, file);
  if (!failed) {
    std::string line = ChangeLine(kind, record);
    line += "\r\n";
    failed = AppendLines(file, name, line, stops_held);
  }
  if (!failed) return;
  (void)file.Close();  // the log's turn is given back while the change is taken back
  stops_held.reset();  // and a stop comes at once while the take-back waits for the record
  // A change the log does not show is what the log exists to prevent.
  const std::string taken_back = take_back ? take_back() : std::string();
  failed->Report(console_, taken_back);
}

}  // namespace velbor::checker
