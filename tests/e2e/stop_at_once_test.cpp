// A stop comes when it is asked for wherever the program holds no lock: velbor waiting for a record
// that a board node holds (it holds nothing then), and velborcf in its logo and its farewell, where
// it reads no key. Each is run from an interactive bash in tmux, as a sysop types Ctrl-Z.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/peer_process.hpp"
#include "tmux_shell.hpp"

namespace velbor::test {
namespace {

// The shell's prompt on a cleared screen, under velbor's summary: the program has ended.
bool Ended(const TmuxWindow& window) {
  const std::vector<std::string> rows = window.Rows();
  return !rows.empty() && rows.size() <= 2 && rows.back() == "$" &&
         (rows.size() == 1 || rows[0].ends_with(" not changed (record in use)"));
}

// The stop, or the end of the job when the stop never comes.
bool StoppedOrGone(const TmuxWindow& window, pid_t job) {
  return TmuxShell::Stopped(job) || Ended(window);
}

// How long velbor stays stopped in its wait for the record: a moment, or longer than the wait's
// 10 s. The time a sysop keeps it stopped is not the node's: after fg the wait goes on.
struct StoppedFor {
  const char* name;
  std::chrono::seconds stopped;
};

class StopAtOnce : public ::testing::TestWithParam<StoppedFor> {};

TEST_P(StopAtOnce, velbor_waiting_for_a_held_record_stops_in_the_wait) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  BoardFixture board({{"Fine", 30, 5, 5}, {"Held Leech", 30, 1, 99}, {"Back", 9, 1, 1}});
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 1"), "ok");

  TmuxShell shell(board.start_dir(), 80, 30);
  TmuxWindow& window = shell.window();
  shell.Run("'" VELBOR_BINARY "'");
  // The record's three lines stand: velbor now waits (up to 10 s) for the node's lock.
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Downloads = 99"); }))
      << window.Dump();
  const std::optional<pid_t> job = shell.Job();
  ASSERT_TRUE(job.has_value());
  window.SendKey("C-z");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow&) { return TmuxShell::Stopped(*job); }))
      << window.Dump();
  const auto stopped_at = std::chrono::steady_clock::now();

  // The node lets the record go while velbor is stopped; right after fg the wait that the stop
  // interrupted takes the lock and makes the change. A stop held back to the end of the wait
  // comes only when the wait has given up, and a wait that counted the time stopped gives up at
  // the continue: either way the record is left as in use.
  ASSERT_EQ(node.Send("unlock 1"), "ok");
  std::this_thread::sleep_until(stopped_at + GetParam().stopped);
  shell.Run("fg");
  ASSERT_TRUE(window.WaitUntil(Ended)) << window.Dump();
  EXPECT_NE(board.Log().find("Held Leech Was Downgraded to a..: 9\r\n"), std::string::npos)
      << "the record was not taken after fg:\n"
      << board.Log();
}

INSTANTIATE_TEST_SUITE_P(Stops, StopAtOnce,
                         ::testing::Values(StoppedFor{"a_moment", std::chrono::seconds(0)},
                                           StoppedFor{"longer_than_the_wait",
                                                      std::chrono::seconds(11)}),
                         CaseName());

class VelborcfStopAtOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
    const ConfigBytes bytes = EncodeConfigRecord(ConfigRecord{});
    dir_.WriteFile("velbor.cfg", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    shell_ = std::make_unique<TmuxShell>(dir_.path(), 80, 30);
    shell_->Run("'" VELBORCF_BINARY "'");
  }

  TempDir dir_;
  std::unique_ptr<TmuxShell> shell_;
};

TEST_F(VelborcfStopAtOnce, ctrl_z_in_the_logo_stops_it_before_the_menu) {
  TmuxWindow& window = shell_->window();
  // The logo in block characters: it stands for 3 s, the chime and the windows follow.
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "\u2580"); }))
      << window.Dump();
  const std::optional<pid_t> job = shell_->Job();
  ASSERT_TRUE(job.has_value());
  window.SendKey("C-z");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return StoppedOrGone(w, *job); }))
      << window.Dump();
  EXPECT_TRUE(TmuxShell::Stopped(*job));
  EXPECT_FALSE(ShowsText(window, "Change Which ?"))
      << "stopped only at the menu's first key read:\n"
      << window.Dump();
  shell_->Run("fg");
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Change Which ?"); }))
      << window.Dump();
  window.SendKey("Escape");
}

TEST_F(VelborcfStopAtOnce, ctrl_z_in_the_farewell_stops_it_before_the_end) {
  TmuxWindow& window = shell_->window();
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Change Which ?"); }))
      << window.Dump();
  const std::optional<pid_t> job = shell_->Job();
  ASSERT_TRUE(job.has_value());
  window.SendKey("q");
  // The farewell stands for 2 s.
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) {
    return ShowsText(w, "Thank You for using VELBOR");
  })) << window.Dump();
  window.SendKey("C-z");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return StoppedOrGone(w, *job); }))
      << window.Dump();
  EXPECT_TRUE(TmuxShell::Stopped(*job)) << "it ended without stopping:\n" << window.Dump();
  if (TmuxShell::Stopped(*job)) shell_->Run("fg");
}

}  // namespace
}  // namespace velbor::test
