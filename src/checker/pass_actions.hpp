#pragma once
// What a pass does with the changes it decides on. A real run writes each one into its record and
// then logs it; a dry run opens the same files in the same way (opening writes nothing), takes the
// same locks, reads and decides the same, and only tells each change as the log would get it.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "checker/activity_log.hpp"
#include "checker/change_under_way.hpp"
#include "checker/ratio_rules.hpp"
#include "checker/user_file.hpp"

namespace velbor::checker {

// Changes the copy of a record read under its lock; true when it called for a change.
using ReviseRecord = std::function<bool(UserRecord&)>;

class PassActions {
 public:
  virtual ~PassActions() = default;
  // After the change into the work path, before the user file is opened.
  virtual void BeginPass() = 0;
  // Record n as `revise` changes the copy read afresh under the record's lock; `change` is under
  // way once the lock is taken (UserFile::WriteUserRecord).
  virtual WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                                    const ReviseRecord& revise, ChangeUnderWay& change) = 0;
  // A change that ChangeRecord made, in the record as written; one that cannot be told is taken
  // back from `users` before the run stops.
  virtual void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) = 0;
};

// A real run: the log's header, each change written under its lock and then logged.
class WrittenChanges final : public PassActions {
 public:
  explicit WrittenChanges(ActivityLog& log) : log_(log) {}
  void BeginPass() override { log_.WriteLogHeader(); }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    return users.WriteUserRecord(n, record, revise, change);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    log_.LogChange(kind, record, [&] { return users.TakeBackLastWrite(); });
  }

 private:
  ActivityLog& log_;
};

// A dry run: nothing written anywhere; the log asked for what the header would need of it, and
// each change's log line goes to `tell`, without its line end.
class DryRunChanges final : public PassActions {
 public:
  using Tell = std::function<void(std::string_view line)>;
  DryRunChanges(ActivityLog& log, Tell tell) : log_(log), tell_(std::move(tell)) {}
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
};

}  // namespace velbor::checker
