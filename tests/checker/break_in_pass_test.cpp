// Ctrl-Break in the pass comes at once in every wait for a holder (the user file, a record, the
// log's turn for the header) and before a change begins; a change under way, from its record's
// lock to its log line or its take-back, is finished first, its own waits included, and a failure
// inside it keeps its own exit code and report. The node is a second open of the board's files in
// this process, the pass runs on the virtual clock; the same with the built velbor and a node
// process is in the e2e tests.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "dos/lock_map.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/checker_harness.hpp"
#include "support/node_lock.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// Records 0 and 2 call for a downgrade, record 1 for nothing: record 2 holds the last change.
const std::vector<UserSpec> kUsers = {
    {"Leech", 30, 1, 50}, {"Fine", 30, 10, 10}, {"Last Leech", 30, 1, 99}};
const std::vector<std::string> kFirstLine = {"Leech Was Downgraded to a..: 9"};
const std::vector<std::string> kBothLines = {"Leech Was Downgraded to a..: 9",
                                             "Last Leech Was Downgraded to a..: 9"};

enum class Held { kUserFile, kRecord0, kRecord2, kLogTurn };

struct NodeHold {
  Held what;
  bool from_first_line;  // taken as the first change's line is about to be logged; else at start
  long long release_ms;  // let go once the pass has slept so long in all; 0: never
};

enum class Raised {
  kInFirstPause,       // the signal comes in the pass's first pause
  kBeforeFirstChange,  // after record 0's lines, just before its change would begin
  kUnderLastLock,      // under record 2's lock, as the change is decided
};

struct BreakCase {
  const char* name;
  bool dry_run;
  std::vector<NodeHold> holds;
  Raised raised;
  int exit_code;
  std::array<std::int16_t, 3> levels;  // in the file afterwards
  std::vector<std::string> lines;      // logged behind the header, or told by the dry run
  long long slept_ms;                  // in all: a wait cut short ends in its first pause
};

// The real or the dry run's actions, with the break raised and the node's late locks taken at the
// case's moments.
class BreakingActions final : public PassActions {
 public:
  BreakingActions(PassActions& actions, BreakFlag& flag, Raised raised,
                  std::function<void()> at_first_line)
      : actions_(actions), flag_(flag), raised_(raised), at_first_line_(std::move(at_first_line)) {}
  void BeginPass() override { actions_.BeginPass(); }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    if (raised_ == Raised::kBeforeFirstChange && n == 0) flag_.Raise();
    return actions_.ChangeRecord(
        users, n, record,
        [&](UserRecord& fresh) {
          if (raised_ == Raised::kUnderLastLock && n == 2) flag_.Raise();
          return revise(fresh);
        },
        change);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    if (at_first_line_) std::exchange(at_first_line_, nullptr)();
    actions_.RecordChange(users, kind, record);
  }

 private:
  PassActions& actions_;
  BreakFlag& flag_;
  Raised raised_;
  std::function<void()> at_first_line_;
};

class BreakInPass : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakInPass, comes_at_once_outside_a_change_and_right_after_one) {
  const BreakCase& c = GetParam();
  BoardFixture board(kUsers);
  board.dir().WriteFile(BoardFixture::kLog, std::vector<std::uint8_t>{});
  const auto node_lock = [&](Held what) {
    const LockSpan record = RecordLockSpan(what == Held::kRecord0 ? 0 : 2, UserRecord::kSize);
    switch (what) {
      case Held::kUserFile:  // a node that opened it deny-all
        return std::make_unique<NodeLock>(board.dir().Join(BoardFixture::kUserFile),
                                          kShareMarkerOffset, kOneByte);
      case Held::kLogTurn:  // another run appending
        return std::make_unique<NodeLock>(board.dir().Join(BoardFixture::kLog), kLogTurnOffset,
                                          kOneByte);
      case Held::kRecord0:
      case Held::kRecord2:
        break;
    }
    return std::make_unique<NodeLock>(board.dir().Join(BoardFixture::kUserFile), record.offset,
                                      record.length);
  };
  std::vector<std::unique_ptr<NodeLock>> locks(c.holds.size());
  for (std::size_t i = 0; i < c.holds.size(); ++i) {
    if (!c.holds[i].from_first_line) locks[i] = node_lock(c.holds[i].what);
  }
  const auto at_first_line = [&] {
    for (std::size_t i = 0; i < c.holds.size(); ++i) {
      if (c.holds[i].from_first_line) locks[i] = node_lock(c.holds[i].what);
    }
  };

  CheckerHarness harness(board.start_dir());
  bool first_pause = true;
  harness.clock.on_sleep = [&](long long slept_ms) {
    if (c.raised == Raised::kInFirstPause && std::exchange(first_pause, false)) {
      harness.break_flag.Raise();
    }
    for (std::size_t i = 0; i < c.holds.size(); ++i) {
      if (locks[i] && slept_ms == c.holds[i].release_ms) locks[i]->Release();
    }
  };
  std::vector<std::string> told;
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    DryRunChanges dry(log, [&](std::string_view line) { told.emplace_back(line); });
    BreakingActions actions(c.dry_run ? static_cast<PassActions&>(dry) : written,
                            harness.break_flag, c.raised, at_first_line);
    PassWatch watch;
    RatioPass(dos, console, harness.clock, actions, watch);
    return 0;
  });

  EXPECT_EQ(run.exit_code, c.exit_code) << run.transcript;
  EXPECT_EQ(harness.clock.slept_ms(), c.slept_ms);
  const auto file = board.UserFile();
  for (std::size_t i = 0; i < c.levels.size(); ++i) {
    EXPECT_EQ(LevelInFile(file, i), c.levels[i]) << "record " << i;
  }
  std::string logged;
  for (const std::string& line : c.lines) logged += line + "\r\n";
  if (c.dry_run) {
    EXPECT_EQ(told, c.lines);
    EXPECT_EQ(board.Log(), "");
  } else {
    EXPECT_EQ(board.Log(), HeaderLines(kHarnessDate) + logged);
  }
  if (c.exit_code == 255) {
    EXPECT_TRUE(run.transcript.ends_with("^C\n")) << run.transcript;
  } else {
    EXPECT_NE(run.transcript.find(" Not Logged - Change Taken Back \nRuntime error 33"),
              std::string::npos)
        << run.transcript;
  }
}

constexpr long long kLogWaitMs = 10'000;  // the log's turn: 1 ms steps for 10 s

INSTANTIATE_TEST_SUITE_P(Moments, BreakInPass,
                         ::testing::Values(BreakCase{"in_the_wait_for_the_user_file",
                                                     false,
                                                     {{Held::kUserFile, false, 0}},
                                                     Raised::kInFirstPause,
                                                     255,
                                                     {30, 30, 30},
                                                     {},
                                                     500},
                                           BreakCase{"in_the_wait_for_a_record",
                                                     false,
                                                     {{Held::kRecord2, false, 0}},
                                                     Raised::kInFirstPause,
                                                     255,
                                                     {9, 30, 30},
                                                     kFirstLine,
                                                     500},
                                           BreakCase{"in_a_dry_run_s_wait_for_a_record",
                                                     true,
                                                     {{Held::kRecord2, false, 0}},
                                                     Raised::kInFirstPause,
                                                     255,
                                                     {30, 30, 30},
                                                     kFirstLine,
                                                     500},
                                           BreakCase{"before_a_change_begins",
                                                     false,
                                                     {},
                                                     Raised::kBeforeFirstChange,
                                                     255,
                                                     {30, 30, 30},
                                                     {},
                                                     0},
                                           BreakCase{"in_a_change_s_wait_for_the_log_s_turn",
                                                     false,
                                                     {{Held::kLogTurn, true, 40}},
                                                     Raised::kInFirstPause,
                                                     255,
                                                     {9, 30, 30},
                                                     kFirstLine,
                                                     40},
                                           BreakCase{"under_the_last_record_s_lock",
                                                     false,
                                                     {},
                                                     Raised::kUnderLastLock,
                                                     255,
                                                     {9, 30, 9},
                                                     kBothLines,
                                                     0},
                                           BreakCase{"in_a_change_whose_line_is_refused",
                                                     false,
                                                     {{Held::kLogTurn, true, 0}},
                                                     Raised::kInFirstPause,
                                                     33,
                                                     {30, 30, 30},
                                                     {},
                                                     kLogWaitMs},
                                           BreakCase{"in_a_take_back_s_wait_for_the_record",
                                                     false,
                                                     {{Held::kLogTurn, true, 0},
                                                      {Held::kRecord0, true, kLogWaitMs + 1500}},
                                                     Raised::kInFirstPause,
                                                     33,
                                                     {30, 30, 30},
                                                     {},
                                                     kLogWaitMs + 1500}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
