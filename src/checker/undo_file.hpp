#pragma once
// VELBOR.UND, the undo file in the work directory beside velbor.log: the changes of the last run
// that changed a record, for `velbor --undo`. CR LF text lines, each complete in the file before
// the record write it tells of, so the file never misses a change that was made:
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
// A new run's undo file until its first line is in it and it takes the name above.
inline constexpr std::string_view kNewUndoFileName = "VELBOR.UN$";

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
std::string UndoPutBackLine(std::uint64_t n);
std::string UndoLeftLine(std::uint64_t n);
std::string UndoDoneLine();

// The file's bytes as an UndoRun; nothing when a complete line is not one of the lines above
// (`bad_line` then gives its number, from 1).
std::optional<UndoRun> ParseUndoFile(std::string_view bytes, std::size_t& bad_line);

}  // namespace velbor::checker
