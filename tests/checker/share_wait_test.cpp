// The 10-second wait for a held user file, on the virtual clock, and the retry wait under it: its
// time read on the clock, also when every pause oversleeps.
#include "checker/share_wait.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "clock/retry_wait.hpp"
#include "clock/virtual_clock.hpp"
#include "support/board_fixture.hpp"
#include "support/busy_clock.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// Both times are seconds since midnight, so a now smaller than start means that midnight has
// passed in between.
struct TimeoutCase {
  double start;
  double now;
  bool timed_out;
};

// The rows sit on both sides of the limit: 100.00 to 109.99 is 9.99 seconds and goes on, 110.00 is
// 10 and ends. Across midnight a day is added: 86395 to 3 is 3 + 86400 - 86395 = 8 seconds, and to
// 5 it is 10. Equal times must count as no time gone, not as a full day.
TEST(TimedOut, counts_whole_seconds_also_across_midnight) {
  const TimeoutCase cases[] = {
      {100.00, 109.99, false}, {100.00, 110.00, true},  {12.34, 22.34, true},
      {12.34, 22.33, false},   {86395.00, 3.00, false}, {86395.00, 5.00, true},
      {86399.99, 9.98, false}, {86399.99, 9.99, true},  {500.00, 500.00, false},
  };
  for (const auto& c : cases) {
    // The clock is set straight to the later time, so the answer can rest only on its present
    // reading and the given start.
    VirtualClock clock({}, c.now);
    EXPECT_EQ(TimedOut(clock, c.start, 10), c.timed_out) << c.start << " -> " << c.now;
  }
}

TEST(SecondsSinceMidnight, adds_hours_minutes_seconds_and_hundredths) {
  // The sum is 82800 + 3540 + 55.25 = 86395.25, with a quarter second because it is exact both in
  // hundredths and in binary.
  VirtualClock clock({}, 23 * 3600 + 59 * 60 + 55.25);
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(clock), 86395.25);
}

// A start given past midnight is on the next day, as a time set later is: the time of day never
// reaches 24:00.
TEST(VirtualClock, starts_past_midnight_on_the_next_day_as_a_set_time_does) {
  struct WrapCase {
    double seconds;
    int hour, minute, second, hundredths;
  };
  const WrapCase cases[] = {
      {86399.99, 23, 59, 59, 99}, {86399.996, 0, 0, 0, 0},        {86400.00, 0, 0, 0, 0},
      {86405.50, 0, 0, 5, 50},    {2 * 86400.0 + 61, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    VirtualClock started({}, c.seconds);
    VirtualClock set;
    set.SetSecondsSinceMidnight(c.seconds);
    for (VirtualClock* clock : {&started, &set}) {
      const DosTime time = clock->TimeOfDay();
      EXPECT_EQ(time.hour, c.hour) << c.seconds;
      EXPECT_EQ(time.minute, c.minute) << c.seconds;
      EXPECT_EQ(time.second, c.second) << c.seconds;
      EXPECT_EQ(time.hundredths, c.hundredths) << c.seconds;
    }
  }
}

// This wait has the same 10-second limit as the share wait but is measured on the monotonic clock,
// so the tests below cover both measures.
constexpr RetryWait kMillisecondSteps{std::chrono::milliseconds(1), std::chrono::seconds(10),
                                      WaitMeasure::kMonotonic};

// The number of tries and the time slept together pin down the moment a wait ends. The time slept
// counts pauses at their stretched length and includes the minute of a stop.
struct RetryCase {
  const char* what;
  RetryWait wait;
  int stretch;  // how many times as long as asked each pause lasts
  double start;
  int succeeding_try;  // 0: none
  int tries;
  long long slept_ms;        // on the clock
  int stopped_in_pause = 0;  // the pause in which the program is stopped for a minute; 0: none
};

// The rows with a stop all use a stretch of 1, so a stop adds exactly 60,000 ms to their time
// slept.
constexpr std::chrono::minutes kStoppedFor{1};

TEST(RetryUntil, ends_by_the_time_on_the_clock_however_long_each_pause_took) {
  // A wait ends at the first pause that brings the clock to 10 seconds: with 3 ms steps that is
  // pause 3,334 at 10,002 ms, and with 1.5 s pauses the 7th at 10,500 ms. A stop in the 5th share
  // pause gives 5 * 500 + 60,000 + 20 * 500 = 72,500 ms and 5 + 20 = 25 tries, because the full 10
  // seconds start over after it.
  const RetryCase cases[] = {
      {"1 ms steps", kMillisecondSteps, 1, 43200, 0, 10'000, 10'000},
      {"1 ms steps, each lasting 3 ms", kMillisecondSteps, 3, 43200, 0, 3'334, 10'002},
      {"share wait", kShareWait, 1, 43200, 0, 20, 10'000},
      {"share wait, pauses of 1.5 s", kShareWait, 3, 43200, 0, 7, 10'500},
      {"share wait across midnight, pauses of 1.5 s", kShareWait, 3, 86395, 0, 7, 10'500},
      {"third try succeeds", kShareWait, 1, 43200, 3, 3, 1'000},
      {"first try succeeds", kMillisecondSteps, 3, 43200, 1, 1, 0},
      // The wait begins again at the continue: the minute stopped is not the holder's.
      {"share wait, stopped in its 5th pause", kShareWait, 1, 43200, 0, 25, 72'500, 5},
      {"1 ms steps, stopped in the 3rd pause", kMillisecondSteps, 1, 43200, 0, 10'003, 70'003, 3},
      {"stopped, then the 8th try succeeds", kShareWait, 1, 43200, 8, 8, 63'500, 5},
      {"stopped across midnight", kShareWait, 1, 86395, 0, 25, 72'500, 5},
  };
  for (const RetryCase& c : cases) {
    BusyClock clock(c.stretch, c.start);
    int tries = 0;
    int pauses = 0;
    // Both counters are raised before they are compared, so the first try and the first pause are
    // number 1 and a 0 in the table never matches.
    const bool succeeded = RetryUntil(
        clock, c.wait, [&] { return ++tries == c.succeeding_try; },
        [&](std::chrono::milliseconds pause) {
          clock.Sleep(pause);
          if (++pauses != c.stopped_in_pause) return PauseEnd::kCounted;
          // The stop is played as extra sleep inside the pause callback, so the clock moves on by
          // a minute before RetryUntil learns from the returned value that this pause is not to be
          // counted.
          clock.Sleep(kStoppedFor);
          return PauseEnd::kStopped;
        });
    EXPECT_EQ(succeeded, c.succeeding_try != 0) << c.what;
    EXPECT_EQ(tries, c.tries) << c.what;
    const int stops = c.stopped_in_pause != 0 ? 1 : 0;
    // A success is not followed by a pause, so it has one pause fewer than tries. A wait that runs
    // out has as many pauses as tries: the time is checked after the last pause and no further try
    // is made. The stop adds one more sleep.
    EXPECT_EQ(clock.sleeps(), (c.succeeding_try != 0 ? c.tries - 1 : c.tries) + stops) << c.what;
    EXPECT_EQ(clock.slept_ms(), c.slept_ms) << c.what;
  }
}

TEST(RetryUntil, monotonic_wait_outlasts_a_jump_of_the_wall_clock_that_ends_a_time_of_day_wait) {
  struct JumpCase {
    RetryWait wait;
    int tries;
  };
  // An hour ahead at the first pause (summer time, a clock set by hand): the time of day sees 10
  // seconds gone, as DOS would; the monotonic clock does not.
  for (const JumpCase c : {JumpCase{kMillisecondSteps, 10'000}, JumpCase{kShareWait, 1}}) {
    VirtualClock clock({}, 43200);
    clock.on_sleep = [&](long long slept_ms) {
      // The callback gets the total slept so far, which equals a single pause only the first time,
      // so the clock jumps once.
      if (slept_ms == c.wait.pause.count()) clock.SetSecondsSinceMidnight(43200 + 3600);
    };
    int tries = 0;
    EXPECT_FALSE(RetryUntil(
        clock, c.wait,
        [&] {
          ++tries;
          return false;
        },
        [&](std::chrono::milliseconds pause) {
          clock.Sleep(pause);
          return PauseEnd::kCounted;
        }));
    // The jump of 3600 seconds is far over the limit of 10, so the share wait gives up after its
    // first try, while the monotonic wait still makes all 10,000 of its 1 ms tries.
    EXPECT_EQ(tries, c.tries);
  }
}

// A clock that counts how often it is read, on a machine whose every pause lasts `stretch` times
// as long as asked.
class CountingClock final : public Clock {
 public:
  // Noon keeps these waits well away from midnight, so wrapping plays no part in the counts.
  explicit CountingClock(int stretch) : busy_(stretch, 43200) {}
  DosDate Date() override { return busy_.Date(); }
  // This and Now are the two readings a wait can be measured by, so both are counted; Date and
  // Sleep are passed on uncounted.
  DosTime TimeOfDay() override {
    ++reads;
    return busy_.TimeOfDay();
  }
  void Sleep(std::chrono::milliseconds duration) override { busy_.Sleep(duration); }
  std::chrono::steady_clock::time_point Now() override {
    ++reads;
    return busy_.Now();
  }
  int sleeps() const { return busy_.sleeps(); }

  int reads = 0;

 private:
  BusyClock busy_;
};

// A lock that is let through at the first try costs no read of the clock; one that is refused is
// waited out just as RetryWhileHeld waits: the same tries, the same pauses, the same answer.
TEST(TryThenRetryWhileHeld, reads_no_clock_for_a_first_try_let_through_and_else_waits_the_same) {
  struct LockCase {
    const char* what;
    RetryWait wait;
    int stretch;
    int let_through_at;  // 0: never
  };
  const LockCase cases[] = {
      {"let through at once", kShareWait, 1, 1},
      {"let through at the third try", kShareWait, 1, 3},
      {"held for the whole share wait", kShareWait, 1, 0},
      {"held for the whole share wait, pauses of 1.5 s", kShareWait, 3, 0},
      {"held for the log's 1 ms steps, each lasting 3 ms", kMillisecondSteps, 3, 0},
  };
  for (const LockCase& c : cases) {
    struct Waited {
      DosError answer;
      int tries;
      int sleeps;
      int reads;
    };
    // Each call builds its own clock, console and try counter, so the two ways of waiting start
    // from the same state and their results can be compared one to one.
    const auto wait = [&](bool try_first) {
      CountingClock clock(c.stretch);
      CellGrid grid;
      BreakFlag break_flag;
      Console console(grid, clock, break_flag);
      int tries = 0;
      const auto attempt = [&] {
        // The refusal returned here is the same error that is handed to the wait as the one to
        // retry on; a different error would not stand for a held lock.
        return ++tries == c.let_through_at ? DosError::kNone : DosError::kLockViolation;
      };
      const DosError answer =
          try_first
              ? TryThenRetryWhileHeld(console, clock, c.wait, DosError::kLockViolation, attempt)
              : RetryWhileHeld(console, clock, c.wait, DosError::kLockViolation, attempt);
      // The counts are taken once the wait has returned, so they cover all of it.
      return Waited{answer, tries, clock.sleeps(), clock.reads};
    };
    const Waited tried_first = wait(true);
    const Waited retried = wait(false);
    EXPECT_EQ(tried_first.answer, retried.answer) << c.what;
    EXPECT_EQ(tried_first.answer,
              c.let_through_at != 0 ? DosError::kNone : DosError::kLockViolation)
        << c.what;
    EXPECT_EQ(tried_first.tries, retried.tries) << c.what;
    EXPECT_EQ(tried_first.sleeps, retried.sleeps) << c.what;
    // Only a lock won at the first try promises no clock reads. Once a try is refused the time has
    // to be measured, so the read counts of the other rows are left unchecked.
    if (c.let_through_at == 1) {
      EXPECT_EQ(tried_first.reads, 0) << c.what;
    }
  }
}

// Holds SFUSERS.DAT the way a node that opened it deny-all does.
class HeldUserFile : public ::testing::Test {
 protected:
  // A second file system over the same start directory plays the other node. The opened file is
  // moved into a member, because the hold lasts only while the handle is open and would otherwise
  // end with this constructor.
  HeldUserFile()
      : board_({{"Leech", 30, 1, 99}}), holder_(board_.start_dir()), harness_(board_.start_dir()) {
    auto opened =
        holder_.Open(BoardFixture::kUserFile, OpenMode::Of(Access::kReadWrite, Sharing::kDenyAll));
    EXPECT_TRUE(opened.ok());
    held_ = std::move(opened.value());
  }
  // The expected pauses of a run are the log's 200 ms followed by the given number of 500 ms
  // retries; a full wait of 10 seconds takes 20 of them.
  std::vector<long long> Pauses(int count) {
    std::vector<long long> sleeps{200};  // "Created Velbor.log"
    sleeps.insert(sleeps.end(), count, 500);
    return sleeps;
  }

  // Members are destroyed in reverse order, so the held file goes before the file system it was
  // opened through, and both go before the board.
  BoardFixture board_;
  DosFileSystem holder_;
  DosFile held_;
  CheckerHarness harness_;
};

TEST_F(HeldUserFile, open_tries_every_500ms_for_10_seconds_then_gives_up) {
  // The bytes are taken before the run to show that giving up leaves the user file as it was; the
  // log has its header by then, since it is created before the user file is opened.
  const auto before = board_.UserFile();
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.transcript, "Created Velbor.log\nUnable to Open SFUSERS.Dat - File In Use\n");
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(20));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_EQ(board_.Log(), HeaderLines(kHarnessDate));
}

TEST_F(HeldUserFile, open_succeeds_once_the_holder_lets_go) {
  harness_.clock.on_sleep = [&](long long slept_ms) {
    // The total includes the log's 200 ms, so the file is let go during the sixth retry pause (6 *
    // 500 = 3000) and the next try opens it.
    if (slept_ms == 200 + 3000) (void)held_.Close();
  };
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(6));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 0), 9);
}

TEST_F(HeldUserFile, wait_ends_by_the_time_of_day_across_midnight) {
  // The run starts 5 seconds before midnight, so the time of day falls back to 0 in the middle of
  // the wait. It must still last 20 pauses, neither ending at the wrap nor running on for a day.
  harness_.clock.SetSecondsSinceMidnight(86395.00);
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(20));
}

TEST_F(HeldUserFile, a_read_only_holder_that_denies_nothing_does_not_delay) {
  (void)held_.Close();
  // The new handle lives in a local until the test ends, so the file really is open elsewhere
  // during the run. No retry pause may appear, because this holder denies nothing that the pass
  // asks for.
  auto opened =
      holder_.Open(BoardFixture::kUserFile, OpenMode::Of(Access::kRead, Sharing::kDenyNone));
  ASSERT_TRUE(opened.ok());
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(harness_.clock.sleeps_ms(), Pauses(0));
}

// What keeps the open out: DOS answers 5 for both, but only a node's sharing goes away. The host's
// refusal ends the wait at once; the message names which refused.
enum class Refusal { kDirectory, kNodeHoldsIt };

TEST(UserFileRefused, only_a_holder_is_waited_for_and_the_message_names_what_refused) {
  struct Case {
    const char* what;
    Refusal first;
    std::optional<Refusal> after_3_s;
    const char* message;
    int pauses;  // of 500 ms, after the 200 ms of "Created Velbor.log"
  };
  const Case cases[] = {
      {"a directory of that name", Refusal::kDirectory, {}, "Access Denied", 0},
      {"a node holds it deny-all", Refusal::kNodeHoldsIt, {}, "File In Use", 20},
      {"a directory, then a file a node holds", Refusal::kDirectory, Refusal::kNodeHoldsIt,
       "Access Denied", 0},
      {"a file a node holds, then a directory", Refusal::kNodeHoldsIt, Refusal::kDirectory,
       "Access Denied", 6},
  };
  for (const Case& c : cases) {
    BoardFixture board({{"Leech", 30, 1, 99}});
    const std::string path = board.dir().Join(BoardFixture::kUserFile);
    DosFileSystem node(board.start_dir());
    DosFile held;
    auto refuse = [&](Refusal refusal) {
      (void)held.Close();
      std::filesystem::remove_all(path);
      if (refusal == Refusal::kDirectory) {
        std::filesystem::create_directory(path);
        return;
      }
      board.dir().WriteFile(BoardFixture::kUserFile, MakeUserFile({{"Leech", 30, 1, 99}}));
      auto opened =
          node.Open(BoardFixture::kUserFile, OpenMode::Of(Access::kReadWrite, Sharing::kDenyAll));
      ASSERT_TRUE(opened.ok());
      held = std::move(opened.value());
    };
    refuse(c.first);
    CheckerHarness harness(board.start_dir());
    harness.clock.on_sleep = [&](long long slept_ms) {
      if (c.after_3_s && slept_ms == 200 + 3000) refuse(*c.after_3_s);
    };

    const CheckerRun run = harness.Run();

    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(run.transcript,
              std::string("Created Velbor.log\nUnable to Open SFUSERS.Dat - ") + c.message + "\n")
        << c.what;
    std::vector<long long> pauses{200};
    pauses.insert(pauses.end(), static_cast<std::size_t>(c.pauses), 500);
    EXPECT_EQ(harness.clock.sleeps_ms(), pauses) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
