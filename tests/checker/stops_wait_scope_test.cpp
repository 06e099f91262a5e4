// Stops wait for the end of the outermost StopsWaitScope: a scope inside another lets nothing
// through when it ends. The pass holds one around each change, from its record's lock to its log
// line, so that a stop comes only once the change is whole, and between changes stops come at
// once.
#include "checker/stops_wait_scope.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// Whether the three stop signals are held back now.
bool StopsHeld() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGTSTP) == 1 && sigismember(&mask, SIGTTIN) == 1 &&
         sigismember(&mask, SIGTTOU) == 1;
}

TEST(StopsWaitScope, a_scope_inside_another_lets_no_stop_through_when_it_ends) {
  ASSERT_FALSE(StopsHeld());
  {
    StopsWaitScope change;
    EXPECT_TRUE(StopsHeld());
    {
      StopsWaitScope record_lock;
      EXPECT_TRUE(StopsHeld());
    }
    EXPECT_TRUE(StopsHeld()) << "the record is unlocked, its log line still to come";
    {
      StopsWaitScope log_line;
      EXPECT_TRUE(StopsHeld());
    }
    EXPECT_TRUE(StopsHeld());
  }
  EXPECT_FALSE(StopsHeld());
  {
    StopsWaitScope alone;
    EXPECT_TRUE(StopsHeld());
  }
  EXPECT_FALSE(StopsHeld());
}

// A real run's actions, which note whether stops are held back at each step the pass hands them.
class WatchedChanges final : public PassActions {
 public:
  explicit WatchedChanges(ActivityLog& log) : written_(log) {}
  Access access() const override { return written_.access(); }
  void BeginPass() override {
    held.push_back(StopsHeld());
    written_.BeginPass();
  }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise) override {
    held.push_back(StopsHeld());
    return written_.ChangeRecord(users, n, record, revise);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    held.push_back(StopsHeld());
    written_.RecordChange(users, kind, record);
  }

  std::vector<bool> held;

 private:
  WrittenChanges written_;
};

TEST(StopsWaitScope, the_pass_holds_stops_from_a_change_s_record_lock_to_its_log_line) {
  BoardFixture board({{"Leech", 30, 1, 50}, {"Fine", 30, 10, 10}, {"Leech Two", 30, 1, 60}});
  CheckerHarness harness(board.start_dir());
  std::vector<bool> held;  // at each step the pass hands its actions
  bool held_after = true;  // once the pass is done
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WatchedChanges watched(log);
    PassWatch watch;
    RatioPass(dos, console, harness.clock, watched, watch);
    held = watched.held;
    held_after = StopsHeld();
    return 0;
  });
  ASSERT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, true}))
      << "the header, then the record lock and the log line of each of the two changes";
  EXPECT_FALSE(held_after);
  EXPECT_EQ(board.Log(), HeaderLines(kHarnessDate) + "Leech Was Downgraded to a..: 9\r\n" +
                             "Leech Two Was Downgraded to a..: 9\r\n");
}

}  // namespace
}  // namespace velbor::test
