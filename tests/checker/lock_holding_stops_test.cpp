// Stops are held back only while a lock of the board's files is held: under a record's lock, from
// the try that takes it to its unlock, and never while the pass waits for a record or the log's
// turn that a node holds, nor between changes. The node here is a second open of the file in this
// process; the stops themselves, in real processes, are in the signals tests and the e2e tests.
#include "checker/lock_holding_stops.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "dos/lock_map.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/checker_harness.hpp"
#include "support/node_lock.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// The holds that stood at each step the pass hands its actions, and under each record's lock.
class WatchedChanges final : public PassActions {
 public:
  explicit WatchedChanges(PassActions& actions) : actions_(actions) {}
  void BeginPass() override {
    at_steps.insert(StopsWait::Holds());
    actions_.BeginPass();
  }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    at_steps.insert(StopsWait::Holds());
    return actions_.ChangeRecord(
        users, n, record,
        [&](UserRecord& fresh) {
          under_lock.insert(StopsWait::Holds());
          return revise(fresh);
        },
        change);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    at_steps.insert(StopsWait::Holds());
    actions_.RecordChange(users, kind, record);
  }

  std::set<int> at_steps;
  std::set<int> under_lock;

 private:
  PassActions& actions_;
};

struct HeldCase {
  const char* name;
  bool dry_run;
  // What the node holds until the pass has slept `release_after_ms`: record 1, or the log's turn.
  bool record;
  long long release_after_ms;
};

class LockHoldingStops : public ::testing::TestWithParam<HeldCase> {};

TEST_P(LockHoldingStops, held_under_a_record_s_lock_and_in_no_wait) {
  const HeldCase& c = GetParam();
  BoardFixture board({{"Leech", 30, 1, 50}, {"Held Leech", 30, 1, 99}, {"Fine", 30, 10, 10}});
  board.dir().WriteFile(BoardFixture::kLog, std::vector<std::uint8_t>{});
  const LockSpan record_span = RecordLockSpan(1, UserRecord::kSize);
  NodeLock node(board.dir().Join(c.record ? BoardFixture::kUserFile : BoardFixture::kLog),
                c.record ? record_span.offset : kLogTurnOffset,
                c.record ? record_span.length : kOneByte);
  CheckerHarness harness(board.start_dir());
  std::set<int> in_pauses;
  harness.clock.on_sleep = [&](long long slept_ms) {
    in_pauses.insert(StopsWait::Holds());
    if (slept_ms == c.release_after_ms) node.Release();
  };
  std::vector<std::string> told;
  std::set<int> at_steps;
  std::set<int> under_lock;
  int after = -1;
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    DryRunChanges dry(log, [&](std::string_view line) { told.emplace_back(line); });
    WatchedChanges watched(c.dry_run ? static_cast<PassActions&>(dry) : written);
    PassWatch watch;
    RatioPass(dos, console, harness.clock, watched, watch);
    at_steps = watched.at_steps;
    under_lock = watched.under_lock;
    after = StopsWait::Holds();
    return 0;
  });
  ASSERT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(harness.clock.slept_ms(), c.release_after_ms) << "the pass waited for the node";
  EXPECT_EQ(in_pauses, std::set<int>{0}) << "no stop held back while the pass waits";
  EXPECT_EQ(under_lock, std::set<int>{1}) << "stops held back under each record's lock";
  EXPECT_EQ(at_steps, std::set<int>{0}) << "none between the locks";
  EXPECT_EQ(after, 0);
  const std::vector<std::string> lines = {"Leech Was Downgraded to a..: 9",
                                          "Held Leech Was Downgraded to a..: 9"};
  if (c.dry_run) {
    EXPECT_EQ(told, lines);
  } else {
    EXPECT_EQ(board.Log(), HeaderLines(kHarnessDate) + lines[0] + "\r\n" + lines[1] + "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, LockHoldingStops,
                         ::testing::Values(HeldCase{"record", false, true, 1500},
                                           HeldCase{"record_dry_run", true, true, 1500},
                                           HeldCase{"log_s_turn", false, false, 40}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
