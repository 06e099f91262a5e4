// velbor's dry run foretells the real run: on boards set up with every failure that does not hang
// on what the disk or a node does meanwhile, `velbor -n` ends with the exit code and the words on
// standard error that `velbor -q` then ends with, run as root and as an unprivileged user (whom
// the permission bits bind), and leaves every file as it was, byte for byte and time for time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/tree_snapshot.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

const std::vector<UserSpec> kUsers = {{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}, {"Fine", 30, 5, 5}};
constexpr const char* kWorkDir = "board/sf/work";

// How a run ends for one kind of user: its code and its first line on standard error (after
// "velbor: "), or "" for none.
struct Ending {
  int exit_code = 0;
  const char* words = "";
};

struct BoardSetup {
  const char* name;
  std::function<void(TempDir& dir, TestMounts& mounts, std::string& skip)> make;
  Ending as_root;  // root writes whatever the permission bits say
  Ending as_user;
};

void Chmod(TempDir& dir, const char* path, unsigned mode) {
  fs::permissions(dir.Join(path), static_cast<fs::perms>(mode));
}

const BoardSetup kSetups[] = {
    {"a_board_that_runs", [](TempDir&, TestMounts&, std::string&) {}, {0, ""}, {0, ""}},
    {"no_config",
     [](TempDir& d, TestMounts&, std::string&) { fs::remove(d.Join("velbor.cfg")); },
     {2, "opening velbor.cfg: file not found (runtime error 2)"},
     {2, "opening velbor.cfg: file not found (runtime error 2)"}},
    {"config_unreadable",
     [](TempDir& d, TestMounts&, std::string&) { Chmod(d, "velbor.cfg", 0); },
     {0, ""},
     {5, "opening velbor.cfg: access denied (runtime error 5)"}},
    // Only read, never written: a velbor.cfg no one may write is no obstacle.
    {"config_read_only",
     [](TempDir& d, TestMounts&, std::string&) { Chmod(d, "velbor.cfg", 0444); },
     {0, ""},
     {0, ""}},
    {"config_short",
     [](TempDir& d, TestMounts&, std::string&) { fs::resize_file(d.Join("velbor.cfg"), 20); },
     {100, "reading velbor.cfg: short read (runtime error 100)"},
     {100, "reading velbor.cfg: short read (runtime error 100)"}},
    {"no_drive_link",
     [](TempDir& d, TestMounts&, std::string&) { fs::remove(d.Join("dosdevices/d:")); },
     {15, "changing to d:\\sf\\work: invalid drive (runtime error 15)"},
     {15, "changing to d:\\sf\\work: invalid drive (runtime error 15)"}},
    {"drive_link_dangling",
     [](TempDir& d, TestMounts&, std::string&) { fs::rename(d.Join("board"), d.Join("moved")); },
     {15, "changing to d:\\sf\\work: invalid drive (runtime error 15)"},
     {15, "changing to d:\\sf\\work: invalid drive (runtime error 15)"}},
    {"no_work_directory",
     [](TempDir& d, TestMounts&, std::string&) {
       fs::rename(d.Join(kWorkDir), d.Join("board/sf/elsewhere"));
     },
     {3, "changing to d:\\sf\\work: path not found (runtime error 3)"},
     {3, "changing to d:\\sf\\work: path not found (runtime error 3)"}},
    {"no_user_file",
     [](TempDir& d, TestMounts&, std::string&) { fs::remove(d.Join(BoardFixture::kUserFile)); },
     {1, "Unable to Find SFUSERS.Dat"},
     {1, "Unable to Find SFUSERS.Dat"}},
    {"user_file_not_writable",
     [](TempDir& d, TestMounts&, std::string&) { Chmod(d, BoardFixture::kUserFile, 0444); },
     {0, ""},
     {1, "Unable to Open SFUSERS.Dat - Access Denied"}},
    {"user_file_unreadable",
     [](TempDir& d, TestMounts&, std::string&) { Chmod(d, BoardFixture::kUserFile, 0200); },
     {0, ""},
     {1, "Unable to Open SFUSERS.Dat - Access Denied"}},
    {"log_not_writable",
     [](TempDir& d, TestMounts&, std::string&) {
       d.WriteText(BoardFixture::kLog, "earlier run\r\n");
       Chmod(d, BoardFixture::kLog, 0444);
     },
     {0, ""},
     {5, "opening velbor.log: access denied (runtime error 5)"}},
    {"log_a_named_pipe",
     [](TempDir& d, TestMounts&, std::string&) {
       ::mkfifo(d.Join(BoardFixture::kLog).c_str(), 0666);
     },
     {5,
      "opening velbor.log: a FIFO (named pipe), not a regular file: access denied (runtime error "
      "5)"},
     {5,
      "opening velbor.log: a FIFO (named pipe), not a regular file: access denied (runtime error "
      "5)"}},
    {"work_directory_not_writable",
     [](TempDir& d, TestMounts&, std::string&) { Chmod(d, kWorkDir, 0555); },
     {0, ""},
     {5, "creating velbor.log: access denied (runtime error 5)"}},
    {"read_only_file_system",
     [](TempDir& d, TestMounts& mounts, std::string& skip) { skip = mounts.ReadOnly(d.path()); },
     {5, "creating velbor.log: access denied (runtime error 5)"},
     {5, "creating velbor.log: access denied (runtime error 5)"}},
    {"read_only_file_system_with_a_log",
     [](TempDir& d, TestMounts& mounts, std::string& skip) {
       d.WriteText(BoardFixture::kLog, "earlier run\r\n");
       skip = mounts.ReadOnly(d.path());
     },
     {5, "opening velbor.log: access denied (runtime error 5)"},
     {5, "opening velbor.log: access denied (runtime error 5)"}},
    // Met after the pass: the dry run's report is whole first, as the run's pass is.
    {"no_data_directory",
     [](TempDir& d, TestMounts&, std::string&) {
       ConfigRecord config;
       config.data_path = "d:\\nowhere";
       d.WriteFile("velbor.cfg", ConfigFileBytes(config));
     },
     {3, "changing to d:\\nowhere: path not found (runtime error 3)"},
     {3, "changing to d:\\nowhere: path not found (runtime error 3)"}},
};

void PrintTo(const BoardSetup& setup, std::ostream* out) {
  *out << setup.name;
}

class DryRunForetells : public ::testing::TestWithParam<BoardSetup> {};

// Who runs the program: the test's own user, and as root also an unprivileged one.
struct Runner {
  const char* who;
  std::vector<std::string> prefix;
  bool root;
};

std::vector<Runner> Runners() {
  if (::geteuid() != 0) return {{"the test's user", {}, false}};
  return {
      {"root", {}, true},
      {"nobody", {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, false}};
}

// The board as a sysop sets it up for the emulator's user: every directory and file open to all,
// then the case's own change. Root keeps to a board that only root may change, so root's board
// stays as the fixture makes it, root's alone.
void LayOut(TempDir& dir) {
  for (const char* path : {"", "board", "board/sf", kWorkDir, "dosdevices"}) {
    Chmod(dir, path, 0777);
  }
  Chmod(dir, "velbor.cfg", 0666);
  Chmod(dir, BoardFixture::kUserFile, 0666);
}

TEST_P(DryRunForetells, the_dry_run_ends_as_the_real_run_then_does_and_writes_nothing) {
  const BoardSetup& setup = GetParam();
  // The programs where every user may run them.
  TempDir programs;
  Chmod(programs, "", 0755);
  const std::string velbor = programs.Join("velbor");
  fs::copy_file(VELBOR_BINARY, velbor);

  for (const Runner& runner : Runners()) {
    SCOPED_TRACE(runner.who);
    const Ending& expected = runner.root ? setup.as_root : setup.as_user;
    BoardFixture board(kUsers);
    if (!runner.root) LayOut(board.dir());
    TestMounts mounts;
    std::string skip;
    setup.make(board.dir(), mounts, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;

    std::vector<std::string> dry_argv = runner.prefix;
    dry_argv.insert(dry_argv.end(), {velbor, "-n"});
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult dry = RunProgramWith(dry_argv, board.start_dir());
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << "the dry run wrote";

    std::vector<std::string> real_argv = runner.prefix;
    real_argv.insert(real_argv.end(), {velbor, "-q"});
    const ProgramResult real = RunProgramWith(real_argv, board.start_dir());

    EXPECT_EQ(dry.exit_code, real.exit_code) << dry.errors << real.errors;
    EXPECT_EQ(dry.errors, real.errors);
    EXPECT_EQ(real.exit_code, expected.exit_code) << real.errors;
    const std::string first_line = real.errors.substr(0, real.errors.find('\n'));
    EXPECT_EQ(first_line, *expected.words == '\0' ? "" : "velbor: " + std::string(expected.words));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, DryRunForetells, ::testing::ValuesIn(kSetups), CaseName());

}  // namespace
}  // namespace velbor::test
