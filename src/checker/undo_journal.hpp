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
  // run's first starts its undo file: made under a new name with the header and this line, then
  // given the undo file's name in one step, so the last run's file stays whole until this run
  // has a change to undo. The file stays open for the run's other lines.
  UndoFailure NoteChange(std::uint64_t n, const UserRecord& before, std::int16_t level_set);
  // An undo's: the undo file as it stands, opened to add lines behind its end.
  UndoFailure Continue(std::uint64_t end);
  UndoFailure NotePutBack(std::uint64_t n) { return Append(UndoPutBackLine(n)); }
  UndoFailure NoteLeft(std::uint64_t n) { return Append(UndoLeftLine(n)); }
  UndoFailure NoteUndone() { return Append(UndoDoneLine()); }

 private:
  UndoFailure Start(const std::string& first_line);
  UndoFailure Append(const std::string& lines);
  // What failed on the file: writing it, or `failed` on the name.
  IoFailure Failed(DosError error, std::string_view action, std::string_view name) const;

  DosFileSystem& dos_;
  Clock& clock_;  // the run's date and time in the header
  DosFile file_;
  std::uint64_t end_ = 0;  // where the last line written ends the file
};

// "the run of Friday March 15, 1991 at 03:15:02".
std::string RunText(Clock& clock);

}  // namespace velbor::checker
