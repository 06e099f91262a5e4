#include "checker/pass_actions.hpp"

#include <string>

namespace velbor::checker {

WriteOutcome WrittenChanges::ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                                          const ReviseRecord& revise, ChangeUnderWay& change) {
  UndoFailure undo_failed;
  last_noted_.reset();
  const WriteOutcome outcome = users.WriteUserRecord(
      n, record,
      [&](UserRecord& fresh) {
        const std::int16_t level_before = fresh.SecurityLevel();
        if (!revise(fresh)) return false;
        // A user downgraded again at the level it holds has nothing to put back: no line, so a
        // night that moves no one leaves the last night's run to undo.
        if (fresh.SecurityLevel() == level_before) return true;
        // Complete in the undo file before the record is written: an undo never misses a change.
        // The revise step sets the level alone: the name is the one read under the lock.
        undo_failed = undo_.NoteChange(n, fresh.UserName(), level_before, fresh.SecurityLevel());
        if (!undo_failed) last_noted_ = n;
        return !undo_failed;
      },
      change);
  if (undo_failed) {
    undo_failed->Report(log_.console(),
                        "record " + std::to_string(n) + " of SFUSERS.Dat not changed");
  }
  return outcome;
}

}  // namespace velbor::checker
