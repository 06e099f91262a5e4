// velbor beside an emulated board node: a second real process that holds SFUSERS.DAT with the
// share marker and region locks, as dosemu2 (open-file-description locks) and DOSBox-X (classic
// fcntl locks) do, and writes records while velbor waits.
#include <gtest/gtest.h>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

constexpr std::size_t kRecord = checker::UserRecord::kSize;

class BoardNode : public ::testing::TestWithParam<bool> {
 protected:
  // Records count from 0: the tests lock record 1, "Leech", and use record 2, "Other Leech", to
  // see that the pass goes on behind it.
  BoardNode()
      : board_({{"Quiet", 30, 1, 1}, {"Leech", 30, 1, 99}, {"Other Leech", 30, 1, 50}}),
        node_(board_.dir().Join(BoardFixture::kUserFile), GetParam()),
        harness_(board_.start_dir()) {}

  // Acts once the wait has run `after_ms` past the log's 200 ms pause.
  void At(long long after_ms, std::function<void()> action) {
    // slept_ms is compared as the total slept so far, and for equality, so after_ms must fall on a
    // step of 500 ms: 3000 matches at 3200, while 750 would never match. The action is copied
    // because At has returned before it runs.
    harness_.clock.on_sleep = [=](long long slept_ms) {
      if (slept_ms == 200 + after_ms) action();
    };
  }
  // ASSERT_EQ leaves only this helper, so the calling test goes on after a failed command.
  void Expect(const std::string& command) { ASSERT_EQ(node_.Send(command), "ok") << command; }

  BoardFixture board_;
  PeerProcess node_;
  CheckerHarness harness_;
};

TEST_P(BoardNode, share_marker_held_for_3_seconds_makes_the_open_wait) {
  Expect("open rw denyall");
  At(3000, [&] { Expect("close"); });
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  // The marker is released during the sixth sleep of 500 ms, and the next try succeeds without a
  // seventh.
  EXPECT_EQ(harness_.clock.sleeps_ms(),
            (std::vector<long long>{200, 500, 500, 500, 500, 500, 500}));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 1), 9);
}

TEST_P(BoardNode, read_only_deny_write_holder_also_keeps_us_out) {
  // The holder only reads, but its deny-write mode still refuses an open for writing. It never
  // closes, so the run gives up with exit code 1.
  Expect("open r denywrite");
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.transcript.find("Unable to Open SFUSERS.Dat - File In Use"), std::string::npos);
}

TEST_P(BoardNode, record_lock_of_the_node_is_waited_for) {
  Expect("open rw denynone");
  Expect("lock 1");
  At(1500, [&] { Expect("unlock 1"); });
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(harness_.clock.sleeps_ms(), (std::vector<long long>{200, 500, 500, 500}));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 1), 9);
  // The record behind the locked one is still handled once the wait is over.
  EXPECT_EQ(LevelInFile(board_.UserFile(), 2), 9);
}

TEST_P(BoardNode, node_write_between_our_read_and_our_write_is_kept) {
  Expect("open rw denynone");
  Expect("lock 1");
  At(500, [&] {
    // The bytes are changed while the lock is held, so they are in the file before the run can
    // lock the record. Writing back a copy read earlier would undo them.
    Expect("poke " + std::to_string(kRecord + 124) + " 11223344");  // KB uploaded
    Expect("unlock 1");
  });
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  const auto after = board_.UserFile();
  EXPECT_EQ(LevelInFile(after, 1), 9);
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + kRecord + 124, after.begin() + kRecord + 128),
            (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST_P(BoardNode, node_that_raised_the_level_while_we_waited_is_still_judged_on_its_copy) {
  Expect("open rw denynone");
  Expect("lock 1");
  At(500, [&] {
    Expect("setlevel 1 15");  // the sysop made the user exempt meanwhile
    Expect("unlock 1");
  });
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  // The level written during the wait stands, so the decision has to rest on the record as it is
  // after the lock is gained.
  EXPECT_EQ(LevelInFile(board_.UserFile(), 1), 15);
  // The leading line end ties the search to the start of a line; without it "Other Leech Was"
  // would match too.
  EXPECT_EQ(board_.Log().find("\r\nLeech Was"), std::string::npos);
}

TEST_P(BoardNode, lock_held_past_10_seconds_leaves_the_record) {
  Expect("open rw denynone");
  Expect("lock 1");
  const auto before = board_.UserFile();
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.transcript.find(" Downloads = 99\n Record In Use - Not Changed \n"),
            std::string::npos)
      << run.transcript;
  const auto after = board_.UserFile();
  // Bytes kRecord up to 2 * kRecord are the whole of record 1, so a change to any field would
  // show, not just one to the level.
  EXPECT_TRUE(
      std::equal(after.begin() + kRecord, after.begin() + 2 * kRecord, before.begin() + kRecord));
  EXPECT_EQ(LevelInFile(after, 2), 9);
  EXPECT_EQ(board_.Log().find("\r\nLeech Was"), std::string::npos);
}

// Each test runs twice, with false for open-file-description locks and true for classic ones.
INSTANTIATE_TEST_SUITE_P(Emulators, BoardNode, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "dosbox_classic_locks" : "dosemu_ofd_locks";
                         });

}  // namespace
}  // namespace velbor::test
