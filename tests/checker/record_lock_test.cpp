// The lock a change of a record holds, as a board node sees it: while the change is decided (in the
// step that runs under the lock, between the fresh read and the write) a second real process, the
// emulated node, tests the lock on the record's first and last byte, which are held, and on the
// bytes just outside it, which are free; right after the change the whole record is free again,
// also when a failure or Ctrl-C comes on the way. A real run's write lock and a dry run's read
// lock alike, seen through the locks of dosemu2 and of DOSBox-X.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "halt/halt.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// Every record calls for a downgrade: each one's change is looked at.
const std::vector<UserSpec> kUsers = {
    {"Leech", 30, 1, 50}, {"Middle Leech", 30, 1, 60}, {"Last Leech", 30, 1, 99}};

// What the node's lock tests saw of a change of record n, in words: under the lock its first and
// last byte, the last byte of the record before it (for n > 0) and the first of the one after,
// then the whole record once the change returned or stopped the run.
std::string SeenLine(std::uint64_t n, const std::vector<std::string>& under_lock,
                     const std::string& after) {
  std::string line = std::to_string(n) + ":";
  for (const std::string& seen : under_lock) line += " " + seen;
  if (under_lock.empty()) line += " not decided";
  return line + ", then " + after;
}
const std::string kFirstRecord = SeenLine(0, {"held", "held", "free"}, "free");
const std::string kMiddleRecord = SeenLine(1, {"held", "held", "free", "free"}, "free");
const std::string kLastRecord = SeenLine(2, {"held", "held", "free", "free"}, "free");

enum class OnTheWay {
  kNothing,
  kReadCutShort,  // record 2's fresh read under its lock finds the file cut inside it
  kCtrlC,         // Ctrl-C while record 1's change is decided
};

struct LockCase {
  const char* name;
  bool dry_run;
  bool classic_node;  // the node locks as DOSBox-X does, else as dosemu2
  OnTheWay on_the_way;
  int exit_code;
  std::vector<std::string> seen;
  std::vector<std::int16_t> levels;  // in the file afterwards
};

// The run's own actions, with the node's lock tests made under each record's lock and right after
// its change, and the case's trouble brought on the way.
class LockTesting final : public PassActions {
 public:
  LockTesting(PassActions& actions, PeerProcess& node, const LockCase& c, BoardFixture& board,
              BreakFlag& flag)
      : actions_(actions), node_(node), case_(c), board_(board), flag_(flag) {}

  const std::vector<std::string>& seen() const { return seen_; }

  void BeginPass() override { actions_.BeginPass(); }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    // The record's bytes from its layout, not from the lock map that the lock is taken by.
    const std::uint64_t first = n * UserRecord::kSize;
    const std::uint64_t end = first + UserRecord::kSize;
    if (case_.on_the_way == OnTheWay::kReadCutShort && n == 2) {
      std::filesystem::resize_file(board_.dir().Join(BoardFixture::kUserFile), first + 100);
    }
    std::vector<std::string> under_lock;
    const auto after = [&] {
      seen_.push_back(SeenLine(n, under_lock, Test(first, UserRecord::kSize)));
    };
    try {
      const WriteOutcome outcome = actions_.ChangeRecord(
          users, n, record,
          [&](UserRecord& fresh) {
            under_lock = {Test(first, 1), Test(end - 1, 1)};
            if (n > 0) under_lock.push_back(Test(first - 1, 1));
            under_lock.push_back(Test(end, 1));
            if (case_.on_the_way == OnTheWay::kCtrlC && n == 1) flag_.Raise();
            return revise(fresh);
          },
          change);
      after();
      return outcome;
    } catch (const ProgramHalt&) {
      after();  // the file is still open: only an unlock can have let the record go
      throw;
    }
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    actions_.RecordChange(users, kind, record);
  }

 private:
  std::string Test(std::uint64_t offset, std::uint64_t length) {
    return node_.Send("locktest " + std::to_string(offset) + " " + std::to_string(length));
  }

  PassActions& actions_;
  PeerProcess& node_;
  const LockCase& case_;
  BoardFixture& board_;
  BreakFlag& flag_;
  std::vector<std::string> seen_;
};

void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(RecordLock, covers_the_record_alone_while_its_change_is_decided_and_goes_with_the_change) {
  const LockCase& c = GetParam();
  BoardFixture board(kUsers);
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile), c.classic_node);
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  CheckerHarness harness(board.start_dir());
  std::vector<std::string> seen;
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    DryRunChanges dry(log, [](std::string_view) {});
    LockTesting actions(c.dry_run ? static_cast<PassActions&>(dry) : written, node, c, board,
                        harness.break_flag);
    PassWatch watch;
    try {
      RatioPass(dos, console, harness.clock, actions, watch);
    } catch (const ProgramHalt&) {
      seen = actions.seen();
      throw;
    }
    seen = actions.seen();
    return 0;
  });

  EXPECT_EQ(run.exit_code, c.exit_code) << run.transcript;
  EXPECT_EQ(seen, c.seen);
  const auto file = board.UserFile();
  for (std::size_t i = 0; i < c.levels.size(); ++i) {
    EXPECT_EQ(LevelInFile(file, i), c.levels[i]) << "record " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecordLock,
    ::testing::Values(LockCase{"real_run",
                               false,
                               false,
                               OnTheWay::kNothing,
                               0,
                               {kFirstRecord, kMiddleRecord, kLastRecord},
                               {9, 9, 9}},
                      LockCase{"real_run_beside_dosbox",
                               false,
                               true,
                               OnTheWay::kNothing,
                               0,
                               {kFirstRecord, kMiddleRecord, kLastRecord},
                               {9, 9, 9}},
                      LockCase{"dry_run",
                               true,
                               false,
                               OnTheWay::kNothing,
                               0,
                               {kFirstRecord, kMiddleRecord, kLastRecord},
                               {30, 30, 30}},
                      LockCase{"dry_run_beside_dosbox",
                               true,
                               true,
                               OnTheWay::kNothing,
                               0,
                               {kFirstRecord, kMiddleRecord, kLastRecord},
                               {30, 30, 30}},
                      LockCase{"read_cut_short_under_the_lock",
                               false,
                               false,
                               OnTheWay::kReadCutShort,
                               100,
                               {kFirstRecord, kMiddleRecord, SeenLine(2, {}, "free")},
                               {9, 9}},
                      LockCase{"dry_run_s_read_cut_short_under_the_lock",
                               true,
                               false,
                               OnTheWay::kReadCutShort,
                               100,
                               {kFirstRecord, kMiddleRecord, SeenLine(2, {}, "free")},
                               {30, 30}},
                      LockCase{"ctrl_c_while_a_change_is_decided",
                               false,
                               false,
                               OnTheWay::kCtrlC,
                               255,
                               {kFirstRecord, kMiddleRecord},
                               {9, 9, 30}}),
    CaseName());

}  // namespace
}  // namespace velbor::test
