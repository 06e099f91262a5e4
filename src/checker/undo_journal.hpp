#pragma once
// The undo file as runs write it (undo_file.hpp): a pass adds each change's line before the
// record's write, an undo each put-back's and what it left. Every line goes out in one write,
// complete in the file before the call returns; a write cut short is taken back, so the file
// never holds a torn line.
#include <cstdint>
#include <optional>
#include <string>

#include "checker/undo_file.hpp"
#include "checker/user_record.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

using UndoFailure = std::optional<IoFailure>;

class UndoJournal {
 public:
  UndoJournal(DosFileSystem& dos, Clock& clock) : dos_(dos), clock_(clock) {}

  // A pass's change of record n from `before` to `level_set`, before the record is written. The
  // run's first adds the run's header with it behind the last run's lines (the file is made
  // when there is none), so that the last run stays whole until this one has a change to undo.
  // The file stays open for the run's other lines.
  UndoFailure NoteChange(std::uint64_t n, const UserRecord& before, std::int16_t level_set);
  // After a pass that changed something: this run's lines are moved to the front of the file and
  // the runs before it cut off, in a way that a stop at any point leaves this run's lines whole
  // as the file's last run. A pass that changed nothing leaves the file as it is.
  void KeepLastRunOnly();
  // An undo's: the undo file of `size` bytes, opened to add lines behind its last whole line,
  // which ends at `end`.
  UndoFailure Continue(std::uint64_t end, std::uint64_t size);
  UndoFailure NotePutBack(std::uint64_t n) { return Append(UndoPutBackLine(n)); }
  UndoFailure NoteLeft(std::uint64_t n) { return Append(UndoLeftLine(n)); }
  UndoFailure NoteUndone() { return Append(UndoDoneLine()); }

 private:
  // The undo file opened (or `made`) for the run's lines, behind the last whole line in it.
  UndoFailure OpenForRun(bool& made);
  UndoFailure Append(const std::string& lines);
  // What failed on the file: writing it, or `failed` on the name.
  IoFailure Failed(DosError error, std::string_view action, std::string_view name) const;

  DosFileSystem& dos_;
  Clock& clock_;  // the run's date and time in the header
  DosFile file_;
  std::uint64_t end_ = 0;  // where this run's last line ended the file
};

// "the run of Friday March 15, 1991 at 03:15:02".
std::string RunText(Clock& clock);

}  // namespace velbor::checker
