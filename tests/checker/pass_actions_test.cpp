// The two ways a pass acts on its changes, on a board on disk, each where no mount and no root is
// needed: a real run takes back a change whose log line cannot be written, and a dry run tells
// every change and writes nothing, not even the same bytes again.
#include "checker/pass_actions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/ratio_pass.hpp"
#include "dos/dos_file_system.hpp"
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
  void BeginPass() override {
    actions_.BeginPass();
    after_header_();
  }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    return actions_.ChangeRecord(users, n, record, revise, change);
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

TEST(DryRunChanges, a_dry_pass_tells_every_change_and_writes_nothing) {
  BoardFixture board({{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}, {"Fine", 30, 5, 5}});
  const auto before = board.UserFile();
  // Times long past: any write, even of the same bytes, would set them to now.
  const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const std::vector<std::string> files = {BoardFixture::kUserFile, "velbor.cfg"};
  for (const std::string& file : files) fs::last_write_time(board.dir().Join(file), long_ago);

  CheckerHarness harness(board.start_dir());
  std::string told;
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    DryRunChanges dry(log, [&](std::string_view line) { told += std::string(line) + "\n"; });
    PassWatch watch;
    RatioPass(dos, console, harness.clock, dry, watch);
    return 0;
  });
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(told,
            "Leech Was Downgraded to a..: 9\n"
            "Back Was Upgraded to a..: 20\n");
  EXPECT_EQ(board.UserFile(), before);
  for (const std::string& file : files) {
    EXPECT_EQ(fs::last_write_time(board.dir().Join(file)), long_ago) << file;
  }
  EXPECT_FALSE(board.HasLog());
}

}  // namespace
}  // namespace velbor::test
