#include "checker/undo_journal.hpp"

#include <chrono>
#include <cstdio>
#include <span>

#include "checker/activity_log.hpp"
#include "checker/lock_holding_stops.hpp"
#include "clock/retry_wait.hpp"
#include "dos/lock_map.hpp"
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

UndoFailure UndoJournal::NoteChange(std::uint64_t n, std::string_view name,
                                    std::int16_t level_before, std::int16_t level_set) {
  SetUndoChangeLine(change_line_, n, name, level_before, level_set);
  if (file_.is_open()) return Append(change_line_);
  bool made = false;
  if (UndoFailure failed = OpenForRun(made)) return failed;
  run_at_ = line_open_ ? end_ + 2 : end_;  // behind the line end that closes a torn line
  UndoFailure failed = Append(UndoHeaderLine(RunText(clock_)) + change_line_);
  // A file made for a line that did not get into it would be no undo file; while another run
  // writes into it, it is that run's.
  std::optional<StopsWait> held;
  if (failed && made && TryCut(held)) {
    (void)dos_.Delete(kUndoFileName);
    (void)file_.Close();
  }
  held.reset();
  return failed;
}

namespace {

std::string ReadAll(DosFile& file, std::uint64_t size) {
  std::string bytes(size, '\0');
  const DosResult<std::size_t> read =
      file.Read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  bytes.resize(read.ok() ? read.value() : 0);
  return bytes;
}

}  // namespace

void UndoJournal::KeepLastRunOnly() {
  if (!file_.is_open()) return;
  std::optional<StopsWait> held;
  // A run that wrote the file when this one began has its lines before this run's header; they
  // stay, also once it is through.
  if (!began_beside_ && TryCut(held)) MoveToFront();
  // The close gives back the run's locks.
  (void)file_.Close();
  held.reset();
}

void UndoJournal::MoveToFront() {
  // Lines another run beside this one added since stay where they are.
  const DosResult<std::uint64_t> size = file_.Size();
  if (!size.ok() || size.value() != end_) return;
  // Moved to the front in place: no file is made or renamed, which would have every later
  // lookup in the work directory list it again. Only over runs that take at least as much room
  // as this one, so that its lines as written stay whole behind the copy until the cut: a run
  // stopped in between leaves them as the file's last run. A shorter stretch waits for a later
  // run; a move that fails leaves the runs before this one, which only take room.
  if (run_at_ == 0 || run_at_ < end_ - run_at_) return;
  // Only this run's lines are read: the runs before it only go.
  const std::string kept =
      file_.Seek(run_at_) == DosError::kNone ? ReadAll(file_, end_ - run_at_) : "";
  if (kept.size() != end_ - run_at_ || !BeginsRun(kept)) return;
  DosResult<DosFile> front =
      dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
  if (!front.ok()) return;
  const DosResult<std::size_t> written = front.value().Write(
      std::span(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()));
  if (written.ok() && written.value() == kept.size()) (void)front.value().Truncate(kept.size());
  (void)front.value().Close();
}

bool UndoJournal::TryCut(std::optional<StopsWait>& held) {
  return LockHoldingStops(held, [&] {
           return file_.LockRegion(LockFunction::kLock, kUndoRunsOffset, kOneByte);
         }) == DosError::kNone;
}

void UndoJournal::GiveCutBack(std::optional<StopsWait>& held) {
  // Down to the read lock again: this one never fails, as no other holds the byte.
  (void)file_.LockRegionShared(kUndoRunsOffset, kOneByte);
  held.reset();
}

UndoFailure UndoJournal::TakeRunsLock() {
  // Another run's cut holds the byte for a moment; a stop never comes while it does.
  constexpr RetryWait kCutWait{std::chrono::milliseconds(10), std::chrono::seconds(10),
                               WaitMeasure::kMonotonic};
  DosError error = DosError::kNone;
  const bool taken = RetryUntil(
      clock_, kCutWait,
      [&] {
        error = file_.LockRegionShared(kUndoRunsOffset, kOneByte);
        return error != DosError::kLockViolation;
      },
      [&](std::chrono::milliseconds pause) {
        clock_.Sleep(pause);
        return PauseEnd::kCounted;
      });
  if (!taken || error != DosError::kNone) return Failed(error, "locking", kUndoFileName);
  return std::nullopt;
}

UndoFailure UndoJournal::OpenShared(std::string_view action) {
  DosResult<DosFile> opened =
      dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility),
                WritePlacement::kAtEnd);
  if (!opened.ok()) return Failed(opened.error(), action, kUndoFileName);
  file_ = std::move(opened.value());
  return TakeRunsLock();
}

UndoFailure UndoJournal::JoinRuns() {
  undo_ = true;
  UndoFailure failed = OpenShared("opening");
  // No file, or one that cannot be opened: the undo's read of it says so.
  if (failed && !file_.is_open()) return std::nullopt;
  return failed;
}

// Every line goes out in one write at the file's end (host append mode), so that runs side by side
// never write over each other's lines; a run's last is the one behind the last header.
UndoFailure UndoJournal::OpenForRun(bool& made) {
  DosResult<DosFile> opened =
      dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility),
                WritePlacement::kAtEnd);
  if (!opened.ok() && opened.error() == DosError::kFileNotFound) {
    opened = dos_.CreateNew(kUndoFileName, WritePlacement::kAtEnd);
    if (!opened.ok()) return Failed(opened.error(), "creating", kUndoFileName);
    made = true;
  }
  if (!opened.ok()) return Failed(opened.error(), "opening", kUndoFileName);
  file_ = std::move(opened.value());
  if (UndoFailure failed = TakeRunsLock()) return failed;
  // A torn line is cut only while no other run writes the file: one that does may be writing it.
  std::optional<StopsWait> held;
  const bool cut = TryCut(held);
  began_beside_ = !cut;
  UndoFailure failed = FindRunEnd(cut);
  if (cut) GiveCutBack(held);
  return failed;
}

UndoFailure UndoJournal::FindRunEnd(bool may_cut) {
  const DosResult<std::uint64_t> size = file_.Size();
  if (!size.ok()) return Failed(size.error(), "sizing", kUndoFileName);
  // Only the tail is read, for where the last whole line ends: a line a run did not finish
  // writing goes, and its record was not written.
  constexpr std::uint64_t kTail = 1024;  // more than the longest line
  const std::uint64_t from = size.value() > kTail ? size.value() - kTail : 0;
  if (const DosError error = file_.Seek(from); error != DosError::kNone) {
    return Failed(error, "seeking", kUndoFileName);
  }
  const std::string tail = ReadAll(file_, size.value() - from);
  const std::size_t line_end = tail.rfind("\r\n");
  end_ = line_end == std::string::npos ? from : from + line_end + 2;
  if (end_ == size.value()) return std::nullopt;
  if (!may_cut) {
    // Left as it is, and this run's lines begin on a line of their own behind it.
    line_open_ = true;
    end_ = size.value();
    return std::nullopt;
  }
  if (const DosError error = file_.Truncate(end_); error != DosError::kNone) {
    return Failed(error, "cutting", kUndoFileName);
  }
  return std::nullopt;
}

UndoFailure UndoJournal::Continue(std::uint64_t end, std::uint64_t size) {
  undo_ = true;
  if (!file_.is_open()) {
    if (UndoFailure failed = OpenShared("opening")) return failed;
  }
  end_ = end;
  undo_size_ = size;
  return std::nullopt;
}

UndoFailure UndoJournal::AppendAsUndo(const std::string& line) {
  if (undo_behind_) return std::nullopt;
  std::optional<StopsWait> held;
  if (!TryCut(held)) return std::nullopt;  // a pass writes the file: its lines come first
  const DosResult<std::uint64_t> size = file_.Size();
  if (!size.ok()) {
    GiveCutBack(held);
    return Failed(size.error(), "sizing", kUndoFileName);
  }
  // A run that wrote since the undo read the file began a run of its own, or added to the one
  // undone: this undo's lines would be read as that run's.
  if (size.value() != undo_size_) {
    undo_behind_ = true;
    GiveCutBack(held);
    return std::nullopt;
  }
  // A line whose write did not finish goes: the next line is written where it began.
  if (end_ < size.value()) {
    if (const DosError error = file_.Truncate(end_); error != DosError::kNone) {
      GiveCutBack(held);
      return Failed(error, "cutting", kUndoFileName);
    }
  }
  UndoFailure failed = Append(line);
  undo_size_ = end_;
  GiveCutBack(held);
  return failed;
}

UndoFailure UndoJournal::Append(std::string_view lines) {
  std::string opened;
  std::string_view bytes = lines;
  if (line_open_) bytes = opened = std::string("\r\n").append(lines);
  const DosResult<std::size_t> written =
      file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  const DosError error = !written.ok()                    ? written.error()
                         : written.value() < bytes.size() ? DosError::kDiskWrite
                                                          : DosError::kNone;
  // A disk that filled part way: the part that landed goes, so the file never holds a torn line.
  if (written.ok() && written.value() < bytes.size()) TakeBackShortWrite(bytes, written.value());
  if (error != DosError::kNone) return Failed(error, "writing", kUndoFileName);
  end_ += bytes.size();
  line_open_ = false;
  return std::nullopt;
}

void UndoJournal::TakeBackShortWrite(std::string_view lines, std::size_t landed) {
  std::optional<StopsWait> held;
  // An undo writes under the write lock already; a pass tries it, and while another run writes
  // the file the part stays (a line of that run may lie behind it).
  const bool cut = undo_ || TryCut(held);
  if (!cut) return;
  const DosResult<std::uint64_t> size = file_.Size();
  // The part is cut only where it ends the file, as it landed.
  if (size.ok() && size.value() >= landed && file_.Seek(size.value() - landed) == DosError::kNone &&
      ReadAll(file_, landed) == lines.substr(0, landed)) {
    (void)file_.Truncate(size.value() - landed);
  }
  if (!undo_) GiveCutBack(held);
}

}  // namespace velbor::checker
