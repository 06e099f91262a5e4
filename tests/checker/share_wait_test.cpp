// The 10-second wait for a held user file, on the virtual clock.
#include "checker/share_wait.hpp"

#include <gtest/gtest.h>

#include "clock/virtual_clock.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

struct TimeoutCase {
  double start;
  double now;
  bool timed_out;
};

TEST(TimedOut, counts_whole_seconds_also_across_midnight) {
  const TimeoutCase cases[] = {
      {100.00, 109.99, false}, {100.00, 110.00, true},  {12.34, 22.34, true},
      {12.34, 22.33, false},   {86395.00, 3.00, false}, {86395.00, 5.00, true},
      {86399.99, 9.98, false}, {86399.99, 9.99, true},  {500.00, 500.00, false},
  };
  for (const auto& c : cases) {
    VirtualClock clock({}, c.now);
    EXPECT_EQ(TimedOut(clock, c.start, 10), c.timed_out) << c.start << " -> " << c.now;
  }
}

TEST(SecondsSinceMidnight, adds_hours_minutes_seconds_and_hundredths) {
  VirtualClock clock({}, 23 * 3600 + 59 * 60 + 55.25);
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(clock), 86395.25);
}

// Holds SFUSERS.DAT the way a node that opened it deny-all does.
class HeldUserFile : public ::testing::Test {
 protected:
  HeldUserFile()
      : board_({{"Leech", 30, 1, 99}}), holder_(board_.start_dir()), harness_(board_.start_dir()) {
    auto opened =
        holder_.Open(BoardFixture::kUserFile, OpenMode::Of(Access::ReadWrite, Sharing::DenyAll));
    EXPECT_TRUE(opened.ok());
    held_ = std::move(opened.value());
  }
  std::vector<long long> Pauses(int count) {
    std::vector<long long> sleeps{200};  // "Created Velbor.log"
    sleeps.insert(sleeps.end(), count, 500);
    return sleeps;
  }

  BoardFixture board_;
  DosFileSystem holder_;
  DosFile held_;
  CheckerHarness harness_;
};

TEST_F(HeldUserFile, open_tries_every_500ms_for_10_seconds_then_gives_up) {
  const auto before = board_.UserFile();
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.transcript, "Created Velbor.log\nUnable to Open SFUSERS.Dat - File In Use\n");
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(20));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_EQ(board_.Log(),
            "******************************************************* \r\n"
            "Friday March 15, 1991\r\n");
}

TEST_F(HeldUserFile, open_succeeds_once_the_holder_lets_go) {
  harness_.clock.on_sleep = [&](long long slept_ms) {
    if (slept_ms == 200 + 3000) (void)held_.Close();
  };
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(6));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 0), 9);
}

TEST_F(HeldUserFile, wait_ends_by_the_time_of_day_across_midnight) {
  harness_.clock.SetSecondsSinceMidnight(86395.00);
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(20));
}

TEST_F(HeldUserFile, a_read_only_holder_that_denies_nothing_does_not_delay) {
  (void)held_.Close();
  auto opened =
      holder_.Open(BoardFixture::kUserFile, OpenMode::Of(Access::Read, Sharing::DenyNone));
  ASSERT_TRUE(opened.ok());
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(0));
}

}  // namespace
}  // namespace velbor::test
