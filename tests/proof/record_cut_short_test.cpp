// A record write that stores only part of the record, under a file-size limit (`ulimit -f`) or on
// a full disk: the bytes that landed, the new level among them, are put back as they were read,
// and the run stops with 101 before the change's log line. The user file holds no change that the
// log does not know. The built velbor runs as a sysop starts it, from a shell with SIGXFSZ at its
// default.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "proof/disk_board.hpp"
#include "proof/velbor_process.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

using namespace std::chrono_literals;

constexpr std::size_t kRecord = UserRecord::kSize;
constexpr auto kPatience = 60s;  // only a hung run takes so long

struct ShellRun {
  std::optional<ExitStatus> end;
  std::string transcript;
};

// The built velbor through `shell_line` (which ends in "exec velbor"), its whole transcript read.
ShellRun RunFromShell(const std::string& shell_line, const std::string& start_dir) {
  VelborProcess velbor(std::vector<std::string>{"/bin/bash", "-c", shell_line}, start_dir);
  ShellRun run;
  run.transcript = velbor.ReadToEnd(kPatience);
  run.end = velbor.Wait(kPatience);
  return run;
}

void ExpectStoppedWith101(const ShellRun& run, std::size_t record, const std::string& what) {
  ASSERT_TRUE(run.end.has_value()) << what << ": still running";
  EXPECT_TRUE(run.end->exited) << what << ": ended by signal " << run.end->signal;
  EXPECT_EQ(run.end->code, 101) << what;
  const std::string report =
      "Runtime error 101 writing record " + std::to_string(record) + " of SFUSERS.Dat\n";
  // Under it, one line says where on the host and why a write of it may fall short.
  const std::size_t at = run.transcript.rfind(report);
  ASSERT_NE(at, std::string::npos) << what << ":\n" << run.transcript;
  const std::string where = run.transcript.substr(at + report.size());
  EXPECT_TRUE(where.starts_with("velbor: ") && where.find("/SFUSERS.DAT ") != std::string::npos &&
              where.ends_with("free some space there\n") && where.find('\n') == where.size() - 1)
      << what << ":\n"
      << run.transcript;
}

TEST(RecordCutShort, at_the_file_size_limit_the_landed_bytes_are_put_back_and_nothing_is_logged) {
  struct Case {
    const char* what;
    int limit_kb;       // ulimit -f, in blocks of 1024 bytes
    std::size_t leech;  // the one record the pass changes
  };
  const Case cases[] = {
      {"record 6 straddles 2048, its new level lands below", 2, 6},
      {"record 3 straddles 1024, its new level would land past it", 1, 3},
      {"record 7 starts past 2048: nothing lands", 2, 7},
  };
  for (const Case& c : cases) {
    std::vector<UserSpec> users(9, UserSpec{"Exempt", 5, 1, 99});
    users[c.leech] = UserSpec{"Leech", 30, 1, 99};
    BoardFixture board(users);
    const auto before = board.UserFile();
    SystemClock clock;
    const std::string first_day = DateText(clock);

    const ShellRun run = RunFromShell(
        "ulimit -f " + std::to_string(c.limit_kb) + "; exec " VELBOR_BINARY, board.start_dir());

    ExpectStoppedWith101(run, c.leech, c.what);
    EXPECT_EQ(board.UserFile(), before) << c.what;
    const std::string log = board.Log();
    EXPECT_TRUE(log == HeaderLines(first_day) || log == HeaderLines(DateText(clock)))
        << c.what << ":\n"
        << log;
  }
}

TEST_F(DiskBoard, on_a_full_disk_the_landed_bytes_of_a_record_are_put_back_and_nothing_is_logged) {
  // Record 1508 starts 116 bytes before a page boundary: its name and level are in a page the
  // file has, the rest falls into a hole that the full tmpfs cannot fill. Every record in front
  // of it is a hole too (all zeros: level 0, ratio 1, left alone); record 1508 stands at the
  // downgrade level within the limit, so the pass upgrades it.
  constexpr std::size_t kStraddling = 1508;
  constexpr std::size_t kLanding = 116;
  static_assert((kStraddling * kRecord + kLanding) % 4096 == 0);
  const std::string old_log = "earlier run\r\n";
  const SmallDisk disk = WorkDisk();
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  LayOutWork(&old_log);
  LeaveUndoRoom();
  const std::string users = dir_.Join("mnt/work/SFUSERS.DAT");
  ASSERT_EQ(::unlink(users.c_str()), 0);
  std::vector<std::uint8_t> head = MakeUserRecord({"Back In Line", 9, 0, 0}, kStraddling);
  head.resize(kLanding);
  const int fd = ::open(users.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>((kStraddling + 1) * kRecord)), 0);
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), static_cast<off_t>(kStraddling * kRecord)),
            static_cast<ssize_t>(head.size()));
  ::close(fd);
  const std::vector<std::uint8_t> before = Users();
  ASSERT_EQ(LevelInFile(before, kStraddling), 9);
  disk.Fill();
  SystemClock clock;
  const std::string first_day = DateText(clock);

  const ShellRun run = RunFromShell("exec " VELBOR_BINARY, dir_.path());

  ExpectStoppedWith101(run, kStraddling, "full tmpfs");
  EXPECT_EQ(Users(), before);
  EXPECT_TRUE(Log() == old_log + HeaderLines(first_day) ||
              Log() == old_log + HeaderLines(DateText(clock)))
      << Log();
}

}  // namespace
}  // namespace velbor::test
