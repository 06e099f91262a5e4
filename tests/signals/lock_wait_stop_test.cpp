// A stop during a wait for a lock comes at once: while velbor waits for a record or the log's turn
// that a board node holds, it holds no lock itself, and the pauses between its tries hold no stop
// back. A real child process runs the wait on the system clock beside the node (board_peer) and is
// sent SIGTSTP in its first pause. While it is stopped the node lets go and takes the lock once
// more (the child holds nothing), and after the continue the child's wait, still within its ten
// seconds, takes the lock and makes the change. A stop held back to the end of the wait would come
// only after the wait had given up: the record left as in use, the log's line refused with 33.
#include <gtest/gtest.h>

#include <string>

#include "checker/activity_log.hpp"
#include "checker/user_file.hpp"
#include "child_process.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "signals/stop_signals.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using checker::ActivityLog;
using checker::ChangeKind;
using checker::UserFile;
using checker::UserRecord;
using checker::WriteOutcome;

// The system clock, which says so on the channel as the first pause of a wait begins.
class PauseTellingClock final : public Clock {
 public:
  explicit PauseTellingClock(int channel) : channel_(channel) {}
  DosDate Date() override { return system_.Date(); }
  DosTime TimeOfDay() override { return system_.TimeOfDay(); }
  std::chrono::steady_clock::time_point Now() override { return system_.Now(); }
  void Sleep(std::chrono::milliseconds duration) override {
    if (!told_) SendLine(channel_, "pausing");
    told_ = true;
    system_.Sleep(duration);
  }

 private:
  SystemClock system_;
  int channel_;
  bool told_ = false;
};

struct WaitCase {
  const char* name;
  const char* file;  // what the node holds, and its lock and unlock commands
  const char* lock;
  const char* unlock;
  bool log_line;  // the child logs a change; else it changes record 1
};

class LockWaitStop : public ::testing::TestWithParam<WaitCase> {};

TEST_P(LockWaitStop, a_stop_in_the_pause_of_a_lock_wait_comes_at_once) {
  const WaitCase& c = GetParam();
  BoardFixture board({{"Fine", 30, 5, 5}, {"Held Leech", 30, 1, 99}});
  board.dir().WriteFile(BoardFixture::kLog, std::vector<std::uint8_t>{});
  PeerProcess node(board.dir().Join(c.file));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send(c.lock), "ok");

  ChildProcess child([&](int channel) {
    CatchStopSignals();  // as velbor does in every mode
    PauseTellingClock clock(channel);
    CellGrid grid;
    BreakFlag break_flag;
    Console console(grid, clock, break_flag);
    DosFileSystem dos(board.start_dir());
    if (dos.ChangeDir("d:\\sf\\work") != DosError::kNone) return 2;
    try {
      UserFile users(dos, console, clock);
      users.OpenUserFile();
      UserRecord record;
      users.ReadUserRecord(1, record);
      if (c.log_line) {
        record.SetSecurityLevel(9);
        ActivityLog(dos, console, clock).LogChange(ChangeKind::kDowngrade, record);
        SendLine(channel, "logged");
      } else {
        checker::ChangeUnderWay change(console);
        const WriteOutcome outcome = users.WriteUserRecord(
            1, record,
            [](UserRecord& fresh) {
              fresh.SetSecurityLevel(9);
              return true;
            },
            change);
        SendLine(channel, outcome == WriteOutcome::kWritten ? "written" : "not written");
      }
    } catch (const ProgramHalt& halt) {
      SendLine(channel, "halt " + std::to_string(halt.exit_code));
    }
    return 0;
  });
  ASSERT_EQ(child.NextLine(), "pausing");
  child.Signal(SIGTSTP);
  ASSERT_TRUE(child.WaitUntilStopped());
  EXPECT_FALSE(child.HasLine()) << "stopped in the wait";
  EXPECT_EQ(node.Send(c.unlock), "ok");
  EXPECT_EQ(node.Send(c.lock), "ok") << "the stopped child holds no lock";
  EXPECT_EQ(node.Send(c.unlock), "ok");

  child.Signal(SIGCONT);
  EXPECT_EQ(child.NextLine(), c.log_line ? "logged" : "written")
      << "the wait went on after the continue and took the lock";
  const auto status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  if (c.log_line) {
    EXPECT_EQ(board.Log(), "Held Leech Was Downgraded to a..: 9\r\n");
  } else {
    EXPECT_EQ(board.UserFile()[UserRecord::kSize + UserRecord::kSecurityLevelOffset], 9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, LockWaitStop,
    ::testing::Values(WaitCase{"record", BoardFixture::kUserFile, "lock 1", "unlock 1", false},
                      WaitCase{"log_s_turn", BoardFixture::kLog, "lockrange 4294967297 1",
                               "unlockrange 4294967297 1", true}),
    CaseName());

}  // namespace
}  // namespace velbor::test
