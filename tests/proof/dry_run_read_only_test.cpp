// velbor's dry run on a board whose every file is read-only (a read-only bind mount of the whole
// start directory, as root may write whatever the permission bits say): it opens nothing for
// writing, so it reads and decides the whole pass there, where a real run is refused at once.
#include <gtest/gtest.h>

#include "support/board_fixture.hpp"
#include "support/run_program.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {
namespace {

TEST(DryRunReadOnly, a_read_only_board_is_read_and_decided_whole) {
  BoardFixture board({{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}, {"Fine", 30, 5, 5}});
  const auto before = board.UserFile();
  TestMounts mounts;
  if (const std::string why = mounts.ReadOnly(board.start_dir()); !why.empty()) GTEST_SKIP() << why;

  const ProgramResult dry = RunProgramWith({VELBOR_BINARY, "--dry-run"}, board.start_dir());
  EXPECT_EQ(dry.exit_code, 0) << dry.errors;
  EXPECT_EQ(dry.errors, "");
  EXPECT_EQ(dry.output,
            "Leech Was Downgraded to a..: 9\n"
            "Back Was Upgraded to a..: 20\n"
            "3 users checked: 1 downgraded, 1 upgraded, 0 not changed (record in use)\n");

  // velbor.cfg is opened for writing by a real run, and refused.
  const ProgramResult real = RunProgramWith({VELBOR_BINARY, "-q"}, board.start_dir());
  EXPECT_EQ(real.exit_code, 5);
  EXPECT_EQ(real.errors, "velbor: opening velbor.cfg: access denied (runtime error 5)\n");
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_FALSE(board.HasLog());
}

}  // namespace
}  // namespace velbor::test
