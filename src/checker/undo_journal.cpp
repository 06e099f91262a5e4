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
  bool made = false;
  if (UndoFailure failed = OpenForRun(made)) return failed;
  UndoFailure failed = Append(UndoHeaderLine(RunText(clock_)) + line);
  // A file made for a line that did not get into it would be no undo file.
  if (failed && made) {
    (void)file_.Close();
    (void)dos_.Delete(kUndoFileName);
  }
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
  // Lines another run beside this one added since stay where they are.
  const DosResult<std::uint64_t> size = file_.Size();
  if (!size.ok() || size.value() != end_) return;
  const std::string bytes = file_.Seek(0) == DosError::kNone ? ReadAll(file_, end_) : "";
  const std::size_t last = LastRunAt(bytes);
  // Moved to the front in place: no file is made or renamed, which would have every later
  // lookup in the work directory list it again. Only over runs that take at least as much room
  // as this one, so that its lines as written stay whole behind the copy until the cut: a run
  // stopped in between leaves them as the file's last run. A shorter stretch waits for a later
  // run; a move that fails leaves the runs before this one, which only take room.
  if (last == 0 || last == std::string::npos || last < bytes.size() - last) return;
  DosResult<DosFile> front =
      dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
  if (!front.ok()) return;
  const std::string_view kept = std::string_view(bytes).substr(last);
  const DosResult<std::size_t> written = front.value().Write(
      std::span(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()));
  if (written.ok() && written.value() == kept.size()) (void)front.value().Truncate(kept.size());
  (void)front.value().Close();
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
  return Continue(line_end == std::string::npos ? from : from + line_end + 2, size.value());
}

UndoFailure UndoJournal::Continue(std::uint64_t end, std::uint64_t size) {
  if (!file_.is_open()) {
    DosResult<DosFile> opened =
        dos_.Open(kUndoFileName, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility),
                  WritePlacement::kAtEnd);
    if (!opened.ok()) return Failed(opened.error(), "opening", kUndoFileName);
    file_ = std::move(opened.value());
  }
  end_ = end;
  // A line whose write did not finish goes: the next line is written where it began.
  if (end < size) {
    if (const DosError error = file_.Truncate(end); error != DosError::kNone) {
      return Failed(error, "cutting", kUndoFileName);
    }
  }
  return std::nullopt;
}

UndoFailure UndoJournal::Append(const std::string& lines) {
  const DosResult<std::size_t> written =
      file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
  const DosError error = !written.ok()                    ? written.error()
                         : written.value() < lines.size() ? DosError::kDiskWrite
                                                          : DosError::kNone;
  // A disk that filled part way: the part that landed goes, so the file never holds a torn line.
  if (written.ok() && written.value() < lines.size()) (void)file_.Truncate(end_);
  if (error != DosError::kNone) return Failed(error, "writing", kUndoFileName);
  end_ += lines.size();
  return std::nullopt;
}

}  // namespace velbor::checker
