// The two ways a pass acts on its changes, on a board on disk, each where no mount and no root is
// needed: a real run takes back a change whose log line cannot be written, and a dry run opens
// nothing for writing, so it reads and decides a board that may not be written.
#include "checker/pass_actions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "checker/activity_log.hpp"
#include "checker/ratio_pass.hpp"
#include "dos/dos_file_system.hpp"
#include "support/as_nobody.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;
namespace fs = std::filesystem;

// A real run, with `after_header` done once the log's header is written.
class AfterHeader final : public PassActions {
 public:
  AfterHeader(PassActions& actions, std::function<void()> after_header)
      : actions_(actions), after_header_(std::move(after_header)) {}
  Access access() const override { return actions_.access(); }
  void BeginPass() override {
    actions_.BeginPass();
    after_header_();
  }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise) override {
    return actions_.ChangeRecord(users, n, record, revise);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    actions_.RecordChange(users, kind, record);
  }

 private:
  PassActions& actions_;
  std::function<void()> after_header_;
};

TEST(WrittenChanges, a_change_whose_log_line_cannot_be_written_is_taken_back) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  const auto before = board.UserFile();
  CheckerHarness harness(board.start_dir());
  // A node that opens the log letting no one read it, between the header and the change line.
  DosFileSystem node(board.dir().Join("board/sf/work"));
  DosFile held;
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    AfterHeader actions(written, [&] {
      auto opened = node.Open("velbor.log", OpenMode::Of(Access::kReadWrite, Sharing::kDenyRead));
      ASSERT_TRUE(opened.ok());
      held = std::move(opened.value());
    });
    PassWatch watch;
    RatioPass(dos, console, harness.clock, actions, watch);
    return 0;
  });
  EXPECT_EQ(run.exit_code, 5) << run.transcript;
  EXPECT_NE(run.transcript.find(" Not Logged - Change Taken Back "), std::string::npos)
      << run.transcript;
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_EQ(board.Log(), HeaderLines(kHarnessDate));
}

// Every file and directory of the board read-only by its permission bits (`writable` false), or
// writable by its owner again.
void SetWritable(const std::string& start_dir, bool writable) {
  const auto mode = [&](const fs::path& path) {
    const bool dir = fs::is_directory(fs::symlink_status(path));
    return writable ? (dir ? fs::perms(0755) : fs::perms(0644))
                    : (dir ? fs::perms(0555) : fs::perms(0444));
  };
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(start_dir)) {
    if (!entry.is_symlink()) fs::permissions(entry.path(), mode(entry.path()));
  }
  fs::permissions(start_dir, mode(start_dir));
}

TEST(DryRunChanges, a_board_that_may_not_be_written_is_read_and_decided_whole) {
  BoardFixture board({{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}, {"Fine", 30, 5, 5}});
  const auto before = board.UserFile();
  SetWritable(board.start_dir(), false);
  // The steps run as a user the bits bind (as root, in a child as user 65534).
  const std::string told = AsNobody([&] {
    CheckerHarness harness(board.start_dir());
    std::string lines;
    const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
      ActivityLog log(dos, console, harness.clock);
      DryRunChanges dry(log, [&](std::string_view line) { lines += std::string(line) + "\n"; });
      PassWatch watch;
      RatioPass(dos, console, harness.clock, dry, watch);
      return 0;
    });
    // What it said, where it stopped short.
    return "exit " + std::to_string(run.exit_code) + "\n" + lines +
           (run.exit_code == 0 ? "" : run.transcript);
  });
  SetWritable(board.start_dir(), true);
  EXPECT_EQ(told,
            "exit 0\n"
            "Leech Was Downgraded to a..: 9\n"
            "Back Was Upgraded to a..: 20\n");
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_FALSE(board.HasLog());
}

}  // namespace
}  // namespace velbor::test
