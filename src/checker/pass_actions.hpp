#pragma once
// What a pass does with the changes it decides on. A real run writes each one into its record and
// then logs it; a dry run opens the same files in the same way (opening writes nothing), takes the
// same locks, reads and decides the same, and only tells each change as the log would get it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "checker/activity_log.hpp"
#include "checker/change_under_way.hpp"
#include "checker/level_override.hpp"
#include "checker/ratio_rules.hpp"
#include "checker/undo_journal.hpp"
#include "checker/user_file.hpp"

namespace velbor::checker {

// Changes the copy of a record read under its lock; true when it called for a change.
using ReviseRecord = std::function<bool(UserRecord&)>;

class PassActions {
 public:
  virtual ~PassActions() = default;
  // The record the pass decides with, from the one it read: that one, but for a dry run told to
  // decide as if some levels were others.
  virtual ConfigRecord DecidingWith(const ConfigRecord& read) const { return read; }
  // After the change into the work path, before the user file is opened.
  virtual void BeginPass() = 0;
  // After the walk over the user file, once it is closed.
  virtual void EndPass() {}
  // Record n as `revise` changes the copy read afresh under the record's lock; `change` is under
  // way once the lock is taken (UserFile::WriteUserRecord).
  virtual WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                                    const ReviseRecord& revise, ChangeUnderWay& change) = 0;
  // A change that ChangeRecord made, in the record as written; one that cannot be told is taken
  // back from `users` before the run stops.
  virtual void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) = 0;
};

// A real run: the log's header, each change that moves a level noted in the undo file under the
// record's lock, written and then logged.
class WrittenChanges final : public PassActions {
 public:
  // The undo file is the run's beside its log, in the same work directory.
  explicit WrittenChanges(ActivityLog& log) : log_(log), undo_(log.dos(), log.clock()) {}
  void BeginPass() override { log_.WriteLogHeader(); }
  void EndPass() override { undo_.KeepLastRunOnly(); }
  // A change whose undo line cannot be written is not made: the run stops with what failed once
  // the record's lock is given back.
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override;
  // A change taken back is marked in the undo file as put back, so that an undo passes over it,
  // or puts it back where the take-back could not.
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    log_.LogChange(kind, record, [&] {
      std::string taken_back = users.TakeBackLastWrite();
      // The run stops with what failed, either way.
      if (last_noted_) (void)undo_.NotePutBack(*last_noted_);
      return taken_back;
    });
  }

 private:
  ActivityLog& log_;
  UndoJournal undo_;
  std::optional<std::uint64_t> last_noted_;  // the record of the last change with an undo line
};

// A dry run: nothing written anywhere; the log asked for what the header would need of it, and
// each change's log line goes to `tell`, without its line end. `levels` are decided with in place
// of velbor.cfg's.
class DryRunChanges final : public PassActions {
 public:
  using Tell = std::function<void(std::string_view line)>;
  DryRunChanges(ActivityLog& log, Tell tell, LevelOverride levels = {})
      : log_(log), tell_(std::move(tell)), levels_(levels) {}
  ConfigRecord DecidingWith(const ConfigRecord& read) const override {
    return levels_.AppliedTo(read);
  }
  void BeginPass() override { log_.LookAtLog(); }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    return users.CheckUserRecord(n, record, revise, change);
  }
  void RecordChange(UserFile&, ChangeKind kind, const UserRecord& record) override {
    tell_(ChangeLine(kind, record));
  }

 private:
  ActivityLog& log_;
  Tell tell_;
  LevelOverride levels_;
};

}  // namespace velbor::checker
