// Job control with the built programs, run from an interactive bash in tmux as a sysop runs them:
// velborcf stopped (Ctrl-Z, or SIGTSTP, SIGTTIN, SIGTTOU from outside) hands the terminal back to
// the shell, and after fg shows its whole screen again, cell for cell as the same run in-process,
// and takes typed keys as before; velbor stopped in the middle of a long pass holds no lock while
// it is stopped (a board node takes every record's lock and the log's), and finishes the pass
// after fg with the user file the same run in-process leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/checker_harness.hpp"
#include "support/editor_harness.hpp"
#include "support/peer_process.hpp"
#include "support/screen_snapshot.hpp"
#include "tmux_shell.hpp"

namespace velbor::test {
namespace {

bool Shows(const TmuxWindow& window, const ScreenSnapshot& snapshot) {
  return Shows(window, ShowsGrid(TmuxCells(window), snapshot.grid), snapshot);
}

// Under the program's 25 rows only what the shell wrote, in the terminal's default colours, and
// the cursor shown: the terminal as the shell had it.
::testing::AssertionResult HandedBack(const TmuxWindow& window, int rows) {
  const TmuxCells cells(window);
  for (int row = CellGrid::kRows + 1; row <= rows; ++row) {
    if (!cells.RowInDefaultColours(row)) {
      return ::testing::AssertionFailure() << "row " << row << " in colours:\n" << cells.Dump();
    }
  }
  if (window.Tmux({"display-message", "-p", "-t", "w", "#{cursor_flag}"}) != "1\n") {
    return ::testing::AssertionFailure() << "the cursor is hidden";
  }
  return ::testing::AssertionSuccess();
}

struct StopWay {
  const char* name;
  int signal;               // sent from outside; 0: Ctrl-Z typed
  bool background = false;  // bg before fg: the program goes on in the background meanwhile
};

class VelborcfJobControl : public ::testing::TestWithParam<StopWay> {};

TEST_P(VelborcfJobControl, after_fg_the_screen_is_shown_again_and_a_value_typed_is_saved) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  constexpr int kRows = 30;  // room under the program's screen for what the shell writes

  // In-process: the menu, then G, "abc" and Enter, then Esc.
  TempDir in_process_dir;
  WriteConfig(in_process_dir, ConfigRecord{});
  EditorHarness harness(in_process_dir.path());
  std::vector<ScreenSnapshot> snapshots;
  const EditorRun in_process = harness.RunWhole({"", "gabc\r", "\x1b"}, [&](std::size_t) {
    snapshots.push_back(
        {harness.grid, harness.console.CursorColumn(), harness.console.CursorRow()});
  });
  ASSERT_EQ(in_process.exit_code, 0) << in_process.transcript;
  ASSERT_EQ(snapshots.size(), 2u);

  TempDir dir;
  WriteConfig(dir, ConfigRecord{});
  TmuxShell shell(dir.path(), 80, kRows);
  TmuxWindow& window = shell.window();
  shell.Run("'" VELBORCF_BINARY "'");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[0]); }))
      << window.Dump();
  const std::optional<pid_t> job = shell.Job();
  ASSERT_TRUE(job.has_value());

  if (GetParam().signal == 0) {
    window.SendKey("C-z");
  } else {
    kill(*job, GetParam().signal);
  }
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Stopped"); }))
      << window.Dump();
  EXPECT_TRUE(TmuxShell::Stopped(*job));
  EXPECT_TRUE(ShowsGrid(TmuxCells(window), snapshots[0].grid)) << "the screen stands";
  EXPECT_TRUE(HandedBack(window, kRows));
  EXPECT_GT(window.CursorRow(), CellGrid::kRows) << "the shell writes under the screen";

  if (GetParam().background) {
    // Going on in the background, it wants a key: it stops again for it, as a program that reads
    // its terminal from the background does, and draws nothing over the shell.
    shell.Run("bg");
    ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "&"); }))
        << window.Dump();
    const auto deadline = std::chrono::steady_clock::now() + TmuxWindow::kPatience;
    while (!TmuxShell::Stopped(*job) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(TmuxShell::Stopped(*job));
    EXPECT_TRUE(HandedBack(window, kRows));
  }
  shell.Run("fg");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    return Shows(w, snapshots[0]) && w.Rows().size() <= std::size_t{CellGrid::kRows};
  })) << "after fg:\n"
      << window.Dump();

  window.Type("gabc");
  window.SendKey("Enter");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[1]); }))
      << "the value typed after fg:\n"
      << window.Dump();
  ConfigRecord expected;
  expected.work_path = "abc";
  const ConfigBytes bytes = EncodeConfigRecord(expected);
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

  window.SendKey("Escape");
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) {
    const std::vector<std::string> rows = w.Rows();
    return rows.size() == 1 && rows[0] == "$";
  })) << window.Dump();
  shell.Run("echo status=$?");
  EXPECT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "status=0"); }))
      << window.Dump();
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), in_process_dir.ReadFile("velbor.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Stops, VelborcfJobControl,
                         ::testing::Values(StopWay{"ctrl_z", 0}, StopWay{"sigtstp", SIGTSTP},
                                           StopWay{"sigttin", SIGTTIN}, StopWay{"sigttou", SIGTTOU},
                                           StopWay{"ctrl_z_then_bg", 0, true},
                                           StopWay{"sigtstp_then_bg", SIGTSTP, true}),
                         CaseName());

TEST(VelborJobControl, stopped_mid_pass_holds_no_lock_and_finishes_the_pass_after_fg) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  // Every user changes, so the pass spends its time in record and log locks.
  std::vector<UserSpec> users;
  for (int i = 0; i < 20000; ++i) {
    users.push_back(i % 2 == 0 ? UserSpec{"Leech " + std::to_string(i), 30, 1, 99}
                               : UserSpec{"Back " + std::to_string(i), 9, 10, 1});
  }
  BoardFixture in_process(users);
  CheckerHarness harness(in_process.start_dir());
  ASSERT_EQ(harness.RunWhole().exit_code, 0);

  BoardFixture board(users);
  const std::size_t file_size = board.UserFile().size();
  TmuxShell shell(board.start_dir(), 80, 30);
  TmuxWindow& window = shell.window();
  shell.Run("'" VELBOR_BINARY "'");
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Uploads = "); }))
      << window.Dump();
  const std::optional<pid_t> job = shell.Job();
  ASSERT_TRUE(job.has_value());

  // Six stops: most of the pass's time goes in record and log locks, so some of them come while
  // one is held.
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE("stop " + std::to_string(round));
    window.SendKey("C-z");
    ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Stopped"); }))
        << window.Dump();
    ASSERT_TRUE(TmuxShell::Stopped(*job)) << "the pass ended before the stop";
    EXPECT_TRUE(HandedBack(window, 30));

    // A board node takes every record's lock, and the log's, while velbor is stopped.
    PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
    ASSERT_EQ(node.Send("open rw denynone"), "ok");
    EXPECT_EQ(node.Send("lockrange 0 " + std::to_string(file_size)), "ok");
    EXPECT_EQ(node.Send("unlockrange 0 " + std::to_string(file_size)), "ok");
    PeerProcess log_node(board.dir().Join(BoardFixture::kLog));
    ASSERT_EQ(log_node.Send("open rw denynone"), "ok");
    EXPECT_EQ(log_node.Send("lockrange 4294967297 1"), "ok");
    EXPECT_EQ(log_node.Send("unlockrange 4294967297 1"), "ok");
    EXPECT_TRUE(TmuxShell::Stopped(*job));

    shell.Run("fg");
    ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return !ShowsText(w, "Stopped"); }))
        << "after fg the whole screen is drawn again:\n"
        << window.Dump();
  }

  // The pass's end: the blank screen, the summary at its top and the shell's prompt under it.
  ASSERT_TRUE(window.WaitUntil(
      [](const TmuxWindow& w) {
        // A summary of 81 characters takes two rows.
        const std::vector<std::string> rows = w.Rows();
        return rows.size() == 3 &&
               rows[0] ==
                   "20000 users checked: 10000 downgraded, 10000 upgraded, 0 not changed (record "
                   "in" &&
               rows[1] == "use)" && rows[2] == "$";
      },
      std::chrono::seconds(120)))
      << window.Dump();
  shell.Run("echo status=$?");
  EXPECT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "status=0"); }))
      << window.Dump();
  EXPECT_EQ(board.UserFile(), in_process.UserFile());
  // Every change logged once: the lines behind the header as the same run in-process wrote them.
  const auto changes = [](const std::string& log) {
    return log.substr(log.find("\r\n", log.find("\r\n") + 2) + 2);
  };
  EXPECT_EQ(changes(board.Log()), changes(in_process.Log()));
}

}  // namespace
}  // namespace velbor::test
