// Several checker processes appending to one velbor.log at the same instant, as runs started at
// once do: whatever the interleaving, every header and every change line is in the log once and
// whole, also when the log ends in a DOS end-of-file mark that the first append cuts away, and
// when the log is missing and the first line of each run creates it. Runs take turns through the
// log's lock: a holder makes an append wait. The appenders race each other, so each waits on the
// system clock, as the built velbor does.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "halt/halt.hpp"
#include "proof/log_reading.hpp"
#include "proof/proof_board.hpp"
#include "support/busy_clock.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

constexpr int kAppenders = 4;
constexpr int kRounds = 2000;

UserRecord Named(const std::string& name, std::int16_t level) {
  UserRecord record;
  record.SetUserName(name);
  record.SetSecurityLevel(level);
  return record;
}

// How the log stands when the appenders start.
enum class OldLog { kPlain, kEndOfFileMark, kMissing };
constexpr OldLog kOldLogs[] = {OldLog::kPlain, OldLog::kEndOfFileMark, OldLog::kMissing};

// One appender: its header (unless the log is missing: then the change lines create it), then a
// downgrade and an upgrade line, each in a spelling of its own.
[[noreturn]] void Append(const std::string& dir, int number, int start_fd, bool header) {
  int code = 0;
  try {
    SystemClock clock;
    CellGrid grid;
    BreakFlag break_flag;
    Console console(grid, clock, break_flag);
    DosFileSystem dos(dir);
    ActivityLog log(dos, console, clock);
    char go = 0;
    if (::read(start_fd, &go, 1) != 1) ::_exit(90);
    if (header) log.WriteLogHeader();
    log.LogChange(ChangeKind::kDowngrade, Named("Appender " + std::to_string(number), 9));
    log.LogChange(ChangeKind::kUpgrade, Named("Appender " + std::to_string(number), 20));
  } catch (const ProgramHalt& halt) {
    code = halt.exit_code;
  }
  ::_exit(code);
}

// Forks each round's appenders from a process of its own, made before the first round while this
// one is still small: a fork copies the page tables of all of its parent's memory, and the rounds'
// checks leave this process more of it with every round (under AddressSanitizer its quarantine of
// freed blocks), until thousands of forks from here cost more than the rounds themselves.
class AppenderForks {
 public:
  AppenderForks() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      Serve(ends[1]);
    }
    ::close(ends[1]);
    channel_ = ends[0];
  }
  ~AppenderForks() {
    if (channel_ >= 0) ::close(channel_);  // the server sees the end and exits
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  AppenderForks(const AppenderForks&) = delete;
  AppenderForks& operator=(const AppenderForks&) = delete;

  // One round in `dir`: the wait status of every appender; fewer when the server has gone.
  std::vector<int> Round(const std::string& dir, bool header) {
    const std::string command = (header ? "h" : "-") + dir + "\n";
    if (::write(channel_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
      return {};
    }
    std::vector<int> statuses(kAppenders);
    return ReadAll(channel_, statuses.data(), statuses.size() * sizeof(int)) ? statuses
                                                                             : std::vector<int>{};
  }

 private:
  static bool ReadAll(int fd, void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    for (std::size_t got = 0; got < size;) {
      const ssize_t n = ::read(fd, bytes + got, size - got);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Each command is a header flag and a directory on a line: the appenders start there at once,
  // and their wait statuses go back.
  [[noreturn]] static void Serve(int channel) {
    for (;;) {
      std::string line;
      char byte = 0;
      while (ReadAll(channel, &byte, 1) && byte != '\n') line += byte;
      if (byte != '\n' || line.empty()) ::_exit(0);
      const bool header = line[0] == 'h';
      const std::string dir = line.substr(1);
      int start[2];
      if (::pipe(start) != 0) ::_exit(91);
      std::vector<pid_t> children;
      for (int k = 0; k < kAppenders; ++k) {
        const pid_t pid = ::fork();
        if (pid < 0) ::_exit(92);
        if (pid == 0) {
          ::close(start[1]);
          ::close(channel);
          Append(dir, k, start[0], header);
        }
        children.push_back(pid);
      }
      ::close(start[0]);
      const std::string go(kAppenders, 'g');
      if (::write(start[1], go.data(), go.size()) != static_cast<ssize_t>(go.size())) ::_exit(93);
      ::close(start[1]);
      std::vector<int> statuses;
      for (const pid_t pid : children) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) ::_exit(94);
        statuses.push_back(status);
      }
      const auto size = static_cast<ssize_t>(statuses.size() * sizeof(int));
      if (::write(channel, statuses.data(), statuses.size() * sizeof(int)) != size) ::_exit(95);
    }
  }

  pid_t pid_ = -1;
  int channel_ = -1;
};

TEST(LogRace, appends_at_the_same_instant_keep_every_line_once_and_whole) {
  int lost_rounds = 0;
  SystemClock clock;
  AppenderForks forks;
  for (int round = 0; round < kRounds; ++round) {
    // The day the round starts on and the one it ends on: a round may cross midnight.
    const std::string first_day = DateText(clock);
    TempDir dir;
    const OldLog old_log = kOldLogs[static_cast<std::size_t>(round) % std::size(kOldLogs)];
    if (old_log != OldLog::kMissing) {
      dir.WriteText("velbor.log", old_log == OldLog::kPlain ? "old line\r\n" : "old line\r\n\x1A");
    }
    const bool header = old_log != OldLog::kMissing;
    const std::vector<int> statuses = forks.Round(dir.path(), header);
    ASSERT_EQ(statuses.size(), static_cast<std::size_t>(kAppenders)) << "round " << round;
    for (const int status : statuses) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    // The spellings reach one file, whatever spelling made it.
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      logs.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(logs.size(), 1u) << "round " << round << ": " << logs.size() << " log files";
    const std::string text = dir.ReadText(logs[0]);
    const LogReading log =
        ReadLog(text, header ? "old line\r\n" : "", {first_day, DateText(clock)});
    ASSERT_EQ(log.problem, "") << "round " << round;
    std::map<std::string, int> lines;
    for (const std::string& line : log.change_lines) ++lines[line];
    std::map<std::string, int> expected;
    for (int k = 0; k < kAppenders; ++k) {
      const std::string name = "Appender " + std::to_string(k);
      expected[name + " Was Downgraded to a..: 9\r\n"] = 1;
      expected[name + " Was Upgraded to a..: 20\r\n"] = 1;
    }
    const bool whole = log.headers == (header ? kAppenders : 0) && lines == expected;
    if (!whole) ++lost_rounds;
    EXPECT_TRUE(whole) << "round " << round << " (old log " << static_cast<int>(old_log)
                       << "): " << log.headers << " headers, " << log.change_lines.size()
                       << " change lines\n"
                       << text;
    if (lost_rounds > 20) break;
  }
  std::cout << kRounds << " rounds of " << kAppenders << " appenders at once, " << lost_rounds
            << " with lines lost\n";
}

// The byte of the log that runs lock to take turns, as a second run would hold it.
constexpr const char* kLogLockRange = "4294967297 1";

class LogLock : public ::testing::Test {
 protected:
  LogLock() : peer_(dir_.Join("work/velbor.log")) {
    dir_.MakeDir("work");
    dir_.WriteText("work/velbor.log", "old line\r\n\x1A");
  }
  void SetUp() override {
    ASSERT_EQ(peer_.Send("open rw compat"), "ok");
    ASSERT_EQ(peer_.Send(std::string("lockrange ") + kLogLockRange), "ok");
  }
  CheckerRun Header() {
    return harness_.Run([this](DosFileSystem& dos, Console& console) {
      ActivityLog(dos, console, harness_.clock).WriteLogHeader();
      return 0;
    });
  }

  TempDir dir_;
  PeerProcess peer_;
  CheckerHarness harness_{dir_.Join("work")};
};

TEST_F(LogLock, append_waits_in_1_ms_steps_while_another_run_holds_the_log) {
  harness_.clock.on_sleep = [&](long long slept_ms) {
    if (slept_ms == 250) {
      // Still waiting: the log is as it was, its mark uncut.
      EXPECT_EQ(dir_.ReadText("work/velbor.log"), "old line\r\n\x1A");
      ASSERT_EQ(peer_.Send(std::string("unlockrange ") + kLogLockRange), "ok");
    }
  };
  const CheckerRun run = Header();
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(harness_.clock.sleeps_ms(), std::vector<long long>(250, 1));
  EXPECT_EQ(dir_.ReadText("work/velbor.log"), "old line\r\n" + HeaderLines(kHarnessDate));
}

TEST_F(LogLock, log_held_for_10_seconds_stops_the_run_with_33_and_leaves_it_whole) {
  const CheckerRun run = Header();
  EXPECT_EQ(run.exit_code, 33);
  EXPECT_EQ(run.transcript, "Runtime error 33 locking velbor.log\n");
  EXPECT_EQ(harness_.clock.slept_ms(), 10'000);
  EXPECT_EQ(dir_.ReadText("work/velbor.log"), "old line\r\n\x1A");
}

TEST_F(LogLock, wait_for_the_log_ends_after_10_seconds_on_the_clock_when_every_pause_oversleeps) {
  BusyClock clock(4, 12 * 3600.0);  // each 1 ms pause lasts 4 ms
  CellGrid grid;
  BreakFlag break_flag;
  Console console(grid, clock, break_flag);
  DosFileSystem dos(dir_.Join("work"));
  const TranscriptRun run = RunWithTranscript(console, [&] {
    ActivityLog(dos, console, clock).WriteLogHeader();
    return 0;
  });
  EXPECT_EQ(run.exit_code, 33);
  EXPECT_EQ(run.transcript, "Runtime error 33 locking velbor.log\n");
  EXPECT_EQ(clock.sleeps(), 2'500);
  EXPECT_EQ(clock.slept_ms(), 10'000);
  EXPECT_EQ(dir_.ReadText("work/velbor.log"), "old line\r\n\x1A");
}

}  // namespace
}  // namespace velbor::test
