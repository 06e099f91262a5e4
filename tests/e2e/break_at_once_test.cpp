// Ctrl-C, SIGTERM and SIGHUP end a program at once wherever no change is under way: velbor waiting
// for a record that a board node holds for 20 s, and either program in its logo, which the sysop
// would otherwise watch to its end. The built programs, a real node process, a pseudo-terminal
// and tmux; the times are bounds that a busy two-core machine keeps, each printed as measured.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "checker/log_header.hpp"
#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/peer_process.hpp"
#include "support/pty_screen.hpp"
#include "support/temp_dir.hpp"
#include "tmux_shell.hpp"

namespace velbor::test {
namespace {

using Clock = std::chrono::steady_clock;

// How long the node holds the record: far longer than the run may take to end.
constexpr std::chrono::seconds kNodeHolds{20};
// What the run may take from the signal to its end, on a busy machine.
constexpr std::chrono::seconds kEndsWithin{5};

double Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

struct SignalCase {
  const char* name;
  int signal;
};

class BreakInRecordWait : public ::testing::TestWithParam<SignalCase> {};

// velbor on a terminal waits for record 1, which the node holds; the signal ends the run at once:
// 255, "^C" under the record's lines, the terminal's modes back, record 0's change whole in the
// file and the log, records 1 and 2 as they were.
TEST_P(BreakInRecordWait, ends_the_run_at_once_while_the_node_holds_the_record) {
  BoardFixture board({{"First Leech", 30, 1, 50}, {"Held Leech", 30, 1, 99}, {"Last", 30, 1, 80}});
  const auto before = board.UserFile();
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 1"), "ok");
  const auto locked_at = Clock::now();

  PtyProgram program;
  program.argv = {VELBOR_BINARY};
  program.cwd = board.start_dir();
  PtyScreen pty(program);
  // The record's three lines stand: velbor now waits (up to 10 s) for the node's lock.
  ASSERT_TRUE(pty.WaitForText("Downloads = 99")) << pty.screen().Dump();
  const auto signalled_at = Clock::now();
  pty.Signal(GetParam().signal);
  const auto status = pty.WaitForExit(kEndsWithin);
  const auto ended_at = Clock::now();
  ASSERT_TRUE(status.has_value()) << "still running " << kEndsWithin.count() << " s after "
                                  << GetParam().name << ":\n"
                                  << pty.screen().Dump();
  std::printf("%s in the wait for a held record: ended %.1f ms after the signal\n", GetParam().name,
              Ms(ended_at - signalled_at));
  EXPECT_LT(ended_at - locked_at, kNodeHolds) << "the run ended long before the node let go";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255) << pty.screen().Dump();
  EXPECT_TRUE(pty.screen().Contains("^C")) << pty.screen().Dump();
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG))
      << "the terminal's modes handed back";

  const auto after = board.UserFile();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(LevelInFile(after, 0), 9);
  auto expected = before;
  SetLevelInFile(expected, 0, 9);
  EXPECT_EQ(after, expected) << "only record 0 changed, and whole";
  const std::string log = board.Log();
  EXPECT_TRUE(log.starts_with(std::string(checker::kLogHeaderLine) + "\r\n")) << log;
  EXPECT_TRUE(log.ends_with("\r\nFirst Leech Was Downgraded to a..: 9\r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << "the header and the one line\n" << log;
  EXPECT_EQ(node.Send("unlock 1"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakInRecordWait,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         CaseName());

// The same typed as a sysop types it: Ctrl-C in tmux, from an interactive bash, which gets its
// terminal back with the prompt under velbor's screen.
TEST(BreakInRecordWaitTmux, ctrl_c_ends_the_run_at_once_and_the_prompt_comes_under_the_screen) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  BoardFixture board({{"Held Leech", 30, 1, 99}, {"Last", 30, 1, 80}});
  const auto before = board.UserFile();
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 0"), "ok");
  const auto locked_at = Clock::now();

  TempDir scratch;
  const std::string modes = "'" + scratch.Join("modes") + "'";
  TmuxShell shell(board.start_dir(), 80, 30);
  TmuxWindow& window = shell.window();
  shell.Run("stty -g > " + modes + "; '" VELBOR_BINARY "'; echo status=$?");
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "Downloads = 99"); }))
      << window.Dump();
  const auto typed_at = Clock::now();
  window.SendKey("C-c");
  ASSERT_TRUE(
      window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "status=255"); }, kEndsWithin))
      << window.Dump();
  const auto ended_at = Clock::now();
  std::printf("Ctrl-C in tmux in the wait for a held record: seen to end %.1f ms after it\n",
              Ms(ended_at - typed_at));
  EXPECT_LT(ended_at - locked_at, kNodeHolds);
  EXPECT_TRUE(ShowsText(window, "^C")) << window.Dump();
  EXPECT_EQ(window.Rows().at(25), "status=255") << "under the screen's 25 rows\n" << window.Dump();
  shell.Run("stty -g | cmp -s - " + modes + " && echo modes=same");
  EXPECT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "modes=same"); }))
      << window.Dump();
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_EQ(node.Send("unlock 0"), "ok");
}

struct LogoCase {
  const char* name;
  bool editor;  // velborcf, which takes Ctrl-C as a key; else velbor, to which it is SIGINT
};

class BreakInLogo : public ::testing::TestWithParam<LogoCase> {};

// Ctrl-C while the logo stands ends the program before the logo's 3 s are over, counted from when
// the logo is seen: 255, "^C" on the blank text screen, the prompt under it, the terminal's modes
// as before; velbor has written no log header, velborcf has drawn none of its windows.
TEST_P(BreakInLogo, ctrl_c_ends_the_program_before_the_logo_is_over) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  const LogoCase& c = GetParam();
  BoardFixture board({{"Leech", 30, 1, 99}});
  const auto before = board.UserFile();
  TempDir editor_dir;
  const ConfigBytes config = EncodeConfigRecord(ConfigRecord{});
  editor_dir.WriteFile("velbor.cfg", std::vector<std::uint8_t>(config.begin(), config.end()));
  const std::string dir = c.editor ? editor_dir.path() : board.start_dir();

  TempDir scratch;
  const std::string modes = "'" + scratch.Join("modes") + "'";
  TmuxShell shell(dir, 80, 30);
  TmuxWindow& window = shell.window();
  shell.Run("stty -g > " + modes + "; '" + (c.editor ? VELBORCF_BINARY : VELBOR_BINARY) +
            "'; echo status=$?");
  // The logo in block characters (tmux shows no sixels).
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "\u2580"); }))
      << window.Dump();
  const auto seen_at = Clock::now();
  window.SendKey("C-c");
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "status="); }))
      << window.Dump();
  const auto ended_at = Clock::now();
  std::printf("Ctrl-C in %s's logo: seen to end %.1f ms after the logo was seen\n",
              c.editor ? "velborcf" : "velbor", Ms(ended_at - seen_at));
  EXPECT_LT(ended_at - seen_at, std::chrono::milliseconds(3000)) << window.Dump();
  const std::vector<std::string> rows = window.Rows();
  ASSERT_GE(rows.size(), 26u) << window.Dump();
  EXPECT_EQ(rows[0], "^C") << window.Dump();
  for (std::size_t row = 1; row < 25; ++row) EXPECT_EQ(rows[row], "") << row + 1;
  EXPECT_EQ(rows[25], "status=255") << window.Dump();
  shell.Run("stty -g | cmp -s - " + modes + " && echo modes=same");
  EXPECT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsText(w, "modes=same"); }))
      << window.Dump();
  if (!c.editor) {
    EXPECT_FALSE(board.HasLog()) << "no header written:\n" << board.Log();
    EXPECT_EQ(board.UserFile(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BreakInLogo,
                         ::testing::Values(LogoCase{"velbor", false}, LogoCase{"velborcf", true}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
