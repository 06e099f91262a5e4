// velbor with a read-only user file, log or work directory (each a read-only bind mount, as root
// may write whatever the permission bits say): each run stops with its message and its DOS code,
// changes no record and logs nothing that did not happen. And the built velbor run by a user whom
// the user file's permission bits do not let write it.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "checker/activity_log.hpp"
#include "proof/disk_board.hpp"
#include "proof/velbor_process.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

std::string NameOf(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

// "owner:group" of a host file, as ls -l names them.
std::string OwnerOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "?";
  const group* entry = ::getgrgid(info.st_gid);
  return NameOf(info.st_uid) + ":" +
         (entry != nullptr ? entry->gr_name : std::to_string(info.st_gid));
}

struct ReadOnlyCase {
  const char* what;
  const char* read_only;  // relative to the start directory
  int exit_code;
  const char* transcript;
  bool has_log;
  bool header_logged;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadOnlyFile : public DiskBoard, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFile, stops_with_its_message_and_code_and_changes_nothing) {
  const ReadOnlyCase& c = GetParam();
  const std::string old_log = c.has_log ? "earlier run\r\n" : "";
  LayOutWork(c.has_log ? &old_log : nullptr);
  TestMounts mounts;
  if (const std::string why = mounts.ReadOnly(dir_.Join(c.read_only)); !why.empty()) {
    GTEST_SKIP() << why;
  }
  CheckerHarness harness(dir_.path());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.transcript, c.transcript);
  EXPECT_EQ(Users(), proof_.before);
  EXPECT_EQ(dir_.Exists("mnt/work/velbor.log"), c.has_log);
  EXPECT_EQ(Log(), c.header_logged ? old_log + HeaderLines(kHarnessDate) : old_log);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyFile,
                         ::testing::Values(
                             // DOS answers 5 as it does for a holder, but the host's refusal does
                             // not go away: it is reported at once, as the host's.
                             ReadOnlyCase{"user_file", "mnt/work/SFUSERS.DAT", 1,
                                          "Unable to Open SFUSERS.Dat - Access Denied\n", true,
                                          true},
                             ReadOnlyCase{"log", "mnt/work/velbor.log", 5,
                                          "Runtime error 5 opening velbor.log\n", true, false},
                             ReadOnlyCase{"work_directory_without_a_log", "mnt/work", 5,
                                          "Runtime error 5 creating velbor.log\n", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(UserFileNotWritable, run_by_a_user_who_may_not_write_it_says_access_denied_at_once) {
  namespace fs = std::filesystem;
  BoardFixture board({{"Leech", 30, 1, 99}});
  const auto before = board.UserFile();
  // The board as a sysop sets it up for the emulator's user, the user file read-only to all.
  // Root writes whatever the bits say, so as root the run drops to an unprivileged user; the
  // program is copied to where that user may run it.
  for (const char* dir : {"", "board", "board/sf", "board/sf/work"}) {
    fs::permissions(board.dir().Join(dir), static_cast<fs::perms>(0777));
  }
  fs::permissions(board.dir().Join("velbor.cfg"), static_cast<fs::perms>(0666));
  fs::permissions(board.dir().Join(BoardFixture::kUserFile), static_cast<fs::perms>(0444));
  const std::string program = board.dir().Join("velbor");
  fs::copy_file(VELBOR_BINARY, program);
  std::vector<std::string> argv{program};
  if (::geteuid() == 0) {
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }

  SystemClock clock;
  const std::string first_day = DateText(clock);
  const auto started = std::chrono::steady_clock::now();
  VelborProcess velbor(argv, board.start_dir());
  ASSERT_TRUE(velbor.started());
  const std::string transcript = velbor.ReadToEnd(std::chrono::seconds(60));
  const std::optional<ExitStatus> end = velbor.Wait(std::chrono::seconds(10));

  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited && end->code == 1) << transcript;
  // A permission never goes away: no 10 s wait for it, however busy the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
  // Under the transcript, on standard error: who may not do what, and the file's owner and mode.
  const std::string user_file = board.dir().Join(BoardFixture::kUserFile);
  const uid_t runs_as = ::geteuid() == 0 ? 65534 : ::geteuid();
  EXPECT_EQ(transcript,
            "Created Velbor.log\nUnable to Open SFUSERS.Dat - Access Denied\nvelbor: user " +
                NameOf(runs_as) + " (uid " + std::to_string(runs_as) + ") may not read and write " +
                user_file + " (owner " + OwnerOf(user_file) +
                ", mode -r--r--r--): let that user in (chown, chmod) or run as the "
                "file's owner\n");
  EXPECT_EQ(board.UserFile(), before);
  const std::string log = board.Log();
  EXPECT_TRUE(log == HeaderLines(first_day) || log == HeaderLines(DateText(clock))) << log;
}

}  // namespace
}  // namespace velbor::test
