// Stops wait for the end of a StopsWait. A real child process takes a region lock inside the hold
// and is sent SIGTSTP: it goes on, lets the lock go, and stops only then, and the test (a second
// process, as a board node would be) takes the lock while the child is stopped. The same with a
// terminal taken, which is handed back when the stop comes through. Without the hold the child
// stops at once, with the lock: the check sees what it looks for.
#include "signals/stop_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "checker/user_record.hpp"
#include "child_process.hpp"
#include "dos/lock_map.hpp"
#include "screen/terminal.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

// Record 1 of the user file.
constexpr LockSpan kRecord = RecordLockSpan(1, checker::UserRecord::kSize);

// An open-file-description lock on the record, as the programs and dosemu2 take them.
bool LockRecord(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(kRecord.offset);
  lock.l_len = kRecord.length;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

struct GuardCase {
  const char* name;
  bool guard;
  bool terminal;
};

class StopsWaitTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(StopsWaitTest, stop_that_comes_while_a_record_is_locked_waits_for_the_unlock) {
  const GuardCase& c = GetParam();
  TempDir dir;
  dir.WriteFile("SFUSERS.DAT", std::vector<std::uint8_t>(3 * checker::UserRecord::kSize, 0));
  const std::string path = dir.Join("SFUSERS.DAT");
  int pty_master = -1;
  int pty_terminal = -1;
  ASSERT_EQ(openpty(&pty_master, &pty_terminal, nullptr, nullptr, nullptr), 0);

  ChildProcess child([&](int channel) {
    setenv("TERM", "xterm-256color", 1);
    CatchStopSignals();
    std::unique_ptr<Terminal> terminal;
    if (c.terminal) terminal = Terminal::Open(pty_terminal, pty_terminal, CtrlC::kSignal);
    const int fd = open(path.c_str(), O_RDWR);
    {
      std::optional<StopsWait> stops_wait;
      if (c.guard) stops_wait.emplace();
      if (!LockRecord(fd, F_WRLCK)) return 2;
      SendLine(channel, "locked");
      AwaitByte(channel);
      LockRecord(fd, F_UNLCK);
      SendLine(channel, "unlocked");
    }  // a stop held back stops the child here
    SendLine(channel, "continued");
    AwaitByte(channel);
    return 0;
  });
  close(pty_terminal);
  ASSERT_EQ(child.NextLine(), "locked");
  const int node = open(path.c_str(), O_RDWR);
  ASSERT_GE(node, 0);

  child.Signal(SIGTSTP);
  if (c.guard) {
    EXPECT_FALSE(LockRecord(node, F_WRLCK)) << "the child holds the record";
    child.Send('u');  // unlock
    ASSERT_TRUE(child.WaitUntilStopped());
    ASSERT_EQ(child.NextLine(), "unlocked") << "the unlock came before the stop";
    EXPECT_FALSE(child.HasLine()) << "stopped right at the end of the guard";
    EXPECT_TRUE(LockRecord(node, F_WRLCK)) << "a stopped child holds no lock";
    EXPECT_TRUE(LockRecord(node, F_UNLCK));
  } else {
    ASSERT_TRUE(child.WaitUntilStopped());
    EXPECT_FALSE(LockRecord(node, F_WRLCK)) << "without the guard the child stops with the lock";
    child.Send('u');
  }
  if (c.terminal) {
    termios modes{};
    ASSERT_EQ(tcgetattr(pty_master, &modes), 0);
    EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the terminal handed back while stopped";
    const TerminalCaps caps = TerminalCaps::ForType("xterm-256color");
    // On the pty's 25 rows a line feed on the last (CR LF from the output processing) scrolls the
    // screen up a row for the shell.
    EXPECT_TRUE(ReadAvailable(pty_master)
                    .ends_with(caps.MoveCursor(24, 0) + caps.ResetAttributes() + "\r\n" +
                               caps.ResetAttributes() + caps.ShowCursor()))
        << "the cursor on a row of its own under the screen, in default colours and shown";
  }

  child.Signal(SIGCONT);
  if (!c.guard) {
    ASSERT_EQ(child.NextLine(), "unlocked");
  }
  ASSERT_EQ(child.NextLine(), "continued");
  if (c.terminal) {
    termios modes{};
    ASSERT_EQ(tcgetattr(pty_master, &modes), 0);
    EXPECT_EQ(modes.c_lflag & ICANON, 0u) << "taken again after the continue";
  }
  child.Send('x');
  const auto status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  close(node);
  close(pty_master);
}

INSTANTIATE_TEST_SUITE_P(Guards, StopsWaitTest,
                         ::testing::Values(GuardCase{"guard", true, false},
                                           GuardCase{"guard_with_a_terminal_taken", true, true},
                                           GuardCase{"no_guard", false, false}),
                         CaseName());

TEST(StopsWait, nested_holds_let_stops_through_only_at_the_outermost_end) {
  ChildProcess child([](int channel) {
    CatchStopSignals();
    {
      StopsWait outer;
      {
        StopsWait inner;
        SendLine(channel, "inner");
        AwaitByte(channel);
      }
      SendLine(channel, "outer");
      AwaitByte(channel);
      outer.End();
      SendLine(channel, "ended");
      outer.End();  // once only: the stop is not let through twice
    }
    SendLine(channel, "gone");
    AwaitByte(channel);
    return 0;
  });
  ASSERT_EQ(child.NextLine(), "inner");
  child.Signal(SIGTSTP);
  child.Send('1');
  ASSERT_EQ(child.NextLine(), "outer") << "the inner hold's end let nothing through";
  child.Send('2');
  ASSERT_TRUE(child.WaitUntilStopped());
  EXPECT_FALSE(child.HasLine());
  child.Signal(SIGCONT);
  EXPECT_EQ(child.NextLine(), "ended");
  EXPECT_EQ(child.NextLine(), "gone");
  child.Send('3');
  const auto status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

// Every stop and continue the program sees moves the count its waits look at; a SIGSTOP, which no
// handler sees, moves it at its continue: a wait for a holder begins again after either.
TEST(JobSignalCount, moves_at_every_stop_and_continue) {
  struct CountCase {
    const char* what;
    int stop;
    int counted;
  };
  for (const CountCase c : {CountCase{"SIGTSTP", SIGTSTP, 2}, CountCase{"SIGSTOP", SIGSTOP, 1}}) {
    ChildProcess child([](int channel) {
      CatchStopSignals();
      const unsigned long before = JobSignalCount();
      SendLine(channel, "ready");
      AwaitByte(channel);
      SendLine(channel, std::to_string(JobSignalCount() - before));
      AwaitByte(channel);
      return 0;
    });
    ASSERT_EQ(child.NextLine(), "ready") << c.what;
    child.Signal(c.stop);
    ASSERT_TRUE(child.WaitUntilStopped()) << c.what;
    child.Signal(SIGCONT);
    child.Send('c');
    EXPECT_EQ(child.NextLine(), std::to_string(c.counted)) << c.what;
    child.Send('x');
    const auto status = child.WaitForExit();
    ASSERT_TRUE(status.has_value()) << c.what;
    EXPECT_EQ(status->code, 0) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
