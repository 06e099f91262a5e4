#pragma once
// The undo file as runs write it (undo_file.hpp): a pass adds each change's line before the
// record's write, an undo each put-back's and what it left. Every line goes out in one write,
// complete in the file before the call returns; a write cut short is taken back, so the file
// never holds a torn line.
// Runs side by side: each run that writes the file holds a read lock on its byte of the lock map
// (kUndoRunsOffset) from its first line to its end. The file is cut (this run's lines moved to
// the front, a torn line or a short write taken back) only under the write lock there, tried once
// and never waited for: while another run holds the file, the cut is left for a later run, so no
// line of another run is ever cut away. A run about to take the read lock waits out a cut, which
// holds stops back and takes a moment; an undo writes its lines under the write lock, and only
// while the file is as it read it, so they never land among the lines of a run begun since.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/undo_file.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/io_check.hpp"
#include "signals/stop_signals.hpp"

namespace velbor::checker {

using UndoFailure = std::optional<IoFailure>;

class UndoJournal {
 public:
  UndoJournal(DosFileSystem& dos, Clock& clock) : dos_(dos), clock_(clock) {}

  // A pass's change of record n, the user `name`, from `level_before` to `level_set`, before the
  // record is written. The run's first adds the run's header with it behind the last run's lines
  // (the file is made when there is none), so that the last run stays whole until this one has a
  // change to undo. The file stays open for the run's other lines.
  UndoFailure NoteChange(std::uint64_t n, std::string_view name, std::int16_t level_before,
                         std::int16_t level_set);
  // After a pass that changed something: this run's lines are moved to the front of the file and
  // the runs before it cut off, in a way that a stop at any point leaves this run's lines whole
  // as the file's last run. A pass that changed nothing leaves the file as it is.
  void KeepLastRunOnly();
  // An undo's, before it reads the file: the file opened and the runs' read lock taken, so that
  // no run cuts it between the read and the undo's lines. No file: nothing is opened.
  UndoFailure JoinRuns();
  // An undo's: the undo file of `size` bytes as read, to add lines behind its last whole line,
  // which ends at `end`.
  UndoFailure Continue(std::uint64_t end, std::uint64_t size);
  // A pass's (a change taken back) or an undo's.
  UndoFailure NotePutBack(std::uint64_t n) { return Note(UndoPutBackLine(n)); }
  // An undo's. While another run writes the file, or once one has written since the undo read
  // it, an undo's line is left out: nothing fails, and a later undo looks at that record again.
  UndoFailure NoteLeft(std::uint64_t n) { return Note(UndoLeftLine(n)); }
  UndoFailure NoteUndone() { return Note(UndoDoneLine()); }

 private:
  // The undo file opened (or `made`) for the run's lines, behind the last whole line in it.
  UndoFailure OpenForRun(bool& made);
  // Where the last whole line ends the file; a torn line after it is cut when `may_cut`.
  UndoFailure FindRunEnd(bool may_cut);
  // file_ opened to add lines at the end, with the runs' read lock taken.
  UndoFailure OpenShared(std::string_view action);
  UndoFailure TakeRunsLock();
  // The write lock tried once, with stops held back while it is held; given back (to the read
  // lock) by GiveCutBack.
  bool TryCut(std::optional<StopsWait>& held);
  // Under the write lock: this run's lines to the front, when no other run added lines since.
  void MoveToFront();
  void GiveCutBack(std::optional<StopsWait>& held);
  UndoFailure Note(const std::string& line) { return undo_ ? AppendAsUndo(line) : Append(line); }
  UndoFailure Append(std::string_view lines);
  UndoFailure AppendAsUndo(const std::string& line);
  // A write of `lines` that stored only `landed` bytes: they go, if no other run is in the way.
  void TakeBackShortWrite(std::string_view lines, std::size_t landed);
  // What failed on the file: writing it, or `failed` on the name.
  IoFailure Failed(DosError error, std::string_view action, std::string_view name) const;

  DosFileSystem& dos_;
  Clock& clock_;  // the run's date and time in the header
  DosFile file_;
  std::uint64_t end_ = 0;     // where this run's last line ended the file
  std::uint64_t run_at_ = 0;  // where this run's header begins in it
  std::string change_line_;   // the last change's line, its room used again for the next
  bool undo_ = false;         // the lines are an undo's
  bool line_open_ = false;
  bool began_beside_ = false;    // another run wrote the file when this one began       // the file
                                 // ends in a torn line another run kept from being cut
  std::uint64_t undo_size_ = 0;  // the size an undo's next line finds, as it read the file
  bool undo_behind_ = false;     // another run wrote since the undo read the file
};

// "the run of Friday March 15, 1991 at 03:15:02".
std::string RunText(Clock& clock);

}  // namespace velbor::checker
