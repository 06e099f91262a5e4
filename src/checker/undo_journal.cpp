#include "checker/undo_journal.hpp"

#include <cstdio>
#include <span>

#include "checker/activity_log.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::checker {

std::string RunText(Clock& clock) {
  const DosTime time = clock.TimeOfDay();
  char at[16];
  std::snprintf(at, sizeof at, " at %02d:%02d:%02d", time.hour, time.minute, time.second);
  return "the run of " + DateText(clock) + at;
}

IoFailure UndoJournal::Failed(DosError error, std::string_view action,
                              std::string_view name) const {
  return IoFailure(error, {action, name}, FailureAdvice(dos_, name, error, FailedOn::kUndoFile));
}

UndoFailure UndoJournal::NoteChange(std::uint64_t n, const UserRecord& before,
                                    std::int16_t level_set) {
  const std::string line =
      UndoChangeLine({n, std::string(before.UserName()), before.SecurityLevel(), level_set});
  if (file_.is_open()) return Append(line);
  return Start(UndoHeaderLine(RunText(clock_)) + line);
}

UndoFailure UndoJournal::Start(const std::string& first_line) {
  // A new file left by a run that stopped before its first change was made is that run's: ours
  // takes its place.
  DosResult<DosFile> made = dos_.Create(kNewUndoFileName);
  if (!made.ok()) return Failed(made.error(), "creating", kNewUndoFileName);
  file_ = std::move(made.value());
  end_ = 0;
  if (UndoFailure failed = Append(first_line)) {
    (void)file_.Close();
    (void)dos_.Delete(kNewUndoFileName);
    return IoFailure(failed->error(), {"writing", kNewUndoFileName});
  }
  if (const DosError error = dos_.Replace(kNewUndoFileName, kUndoFileName);
      error != DosError::kNone) {
    (void)file_.Close();
    (void)dos_.Delete(kNewUndoFileName);
    return Failed(error, "naming it", kUndoFileName);
  }
  return std::nullopt;
}

UndoFailure UndoJournal::Continue(std::uint64_t end) {
  DosResult<DosFile> opened =
      dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
  if (!opened.ok()) return Failed(opened.error(), "opening", kUndoFileName);
  file_ = std::move(opened.value());
  end_ = end;
  // A line whose write did not finish goes: the next line is written where it began.
  if (const DosError error = file_.Truncate(end); error != DosError::kNone) {
    return Failed(error, "cutting", kUndoFileName);
  }
  return std::nullopt;
}

UndoFailure UndoJournal::Append(const std::string& lines) {
  DosError error = file_.Seek(end_);
  if (error == DosError::kNone) {
    const DosResult<std::size_t> written =
        file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
    error = !written.ok()                    ? written.error()
            : written.value() < lines.size() ? DosError::kDiskWrite
                                             : DosError::kNone;
    if (written.ok() && written.value() < lines.size()) (void)file_.Truncate(end_);
  }
  if (error != DosError::kNone) return Failed(error, "writing", kUndoFileName);
  end_ += lines.size();
  return std::nullopt;
}

}  // namespace velbor::checker
