#pragma once
// VELBOR.UND, the undo file in the work directory beside velbor.log: the changes of the last run
// that changed a record, for `velbor --undo`, behind what is left of runs before it (which a run
// that changes something drops once it is through). CR LF text lines, each complete in the file
// before the record write it tells of, so the file never misses a change that was made:
//   velbor undo: the run of Friday March 15, 1991 at 03:15:02
//   change 17 30 9 Bob Leech        record 17, level 30 before, 9 set, its name
//   put back 17                     an undo put its level back (written before that write)
//   left 18                         an undo left it alone: changed since, or another user's now
//   undone                          an undo went through every record
// A name's control bytes and '%' are written as %XX, so that every byte of it comes back. A last
// line without its line end is one whose write did not finish: its record was not written.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velbor::checker {

// A name DOS shows as it is (8.3, capitals), found case-blind like the board's files.
inline constexpr std::string_view kUndoFileName = "VELBOR.UND";

// One change of the run: record n was at level_before and got level_set.
struct UndoEntry {
  std::uint64_t n = 0;
  std::string name;  // the record's UserName bytes when it was changed
  std::int16_t level_before = 0;
  std::int16_t level_set = 0;

  bool operator==(const UndoEntry&) const = default;
};

// What the undo file holds.
struct UndoRun {
  std::string run;  // "the run of Friday March 15, 1991 at 03:15:02"
  std::vector<UndoEntry> changes;
  std::set<std::uint64_t> put_back;  // records an undo has begun to put back
  std::set<std::uint64_t> left;      // records an undo left alone
  bool undone = false;
};

// The header line's text, and each kind of line, with its CR LF.
std::string UndoHeaderLine(std::string_view run);
std::string UndoChangeLine(const UndoEntry& entry);
// A change's line put into `line`, whose room is used again from one change to the next.
void SetUndoChangeLine(std::string& line, std::uint64_t n, std::string_view name,
                       std::int16_t level_before, std::int16_t level_set);
std::string UndoPutBackLine(std::uint64_t n);
std::string UndoLeftLine(std::uint64_t n);
std::string UndoDoneLine();

// Whether `bytes` begin with a run's header.
bool BeginsRun(std::string_view bytes);
// Where the last run's header begins: 0 when the file holds one run, npos when it does not
// begin with a header.
std::size_t LastRunAt(std::string_view bytes);
// The last run of the file's bytes as an UndoRun, from its header on; nothing when a complete
// line of it is not one of the lines above (`bad_line` then gives its number in the file, from 1).
std::optional<UndoRun> ParseUndoFile(std::string_view bytes, std::size_t& bad_line);

}  // namespace velbor::checker
