// The built velbor in a real terminal emulator (libvterm on a pseudo-terminal): what the terminal
// shows against the virtual screen of the same run, the terminal's modes afterwards, Ctrl-C in
// the middle of a long pass, and user names full of control bytes.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <filesystem>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"
#include "support/pty_screen.hpp"

namespace velbor::test {
namespace {

// A row of the terminal that shows `text` and blanks to its end.
std::string PaddedRow(std::string text) {
  text.resize(80, ' ');
  return text;
}

PtyProgram Velbor(const std::string& cwd) {
  PtyProgram program;
  program.argv = {VELBOR_BINARY};
  program.cwd = cwd;
  return program;
}

// A run that stops after the pass (its data path is missing), so the windows and the pass's last
// lines stay on the screen to be compared. The names hold ESC, BEL, CR, LF and 0x9B (the 8-bit
// CSI): on screen they are glyphs, and the terminal's state is untouched by them.
const std::vector<UserSpec> kHostileBoard = {
    {"Plain User", 30, 10, 10},
    {"Esc\x1b[2J\x1b]0;owned\x07"
     "Bel",
     30, 1, 99},
    {"CR\rLF\nCSI\x9b"
     "31m",
     30, 5, 5},
};

ConfigRecord MissingDataPath() {
  ConfigRecord config;
  config.data_path = "d:\\nowhere";
  return config;
}

// The screen stands as the run left it; under it, once the terminal is handed back, the report in
// words and where the path failed, on standard error.
TEST(VelborTerminal, terminal_shows_what_the_virtual_screen_shows) {
  BoardFixture on_terminal(kHostileBoard, MissingDataPath());
  PtyProgram program = Velbor(on_terminal.start_dir());
  program.rows = 30;  // room under the screen: nothing scrolls it away
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 3);

  BoardFixture in_process(kHostileBoard, MissingDataPath());
  CheckerHarness harness(in_process.start_dir());
  ASSERT_EQ(harness.RunWhole().exit_code, 3);

  EXPECT_TRUE(ShowsGrid(pty.screen(), harness.grid)) << pty.screen().Dump();
  EXPECT_EQ(pty.screen().RowText(26),
            PaddedRow("velbor: changing to d:\\nowhere: path not found (runtime error 3)"));
  EXPECT_TRUE(pty.screen().RowText(27).starts_with("velbor: " + on_terminal.dir().Join("board") +
                                                   "/nowhere not found: "))
      << pty.screen().Dump();
  EXPECT_EQ(pty.screen().bells(), 0);
  EXPECT_EQ(on_terminal.UserFile(), in_process.UserFile());
}

// The last screen is cleared; the summary stands at its top, the prompt's line under it.
TEST(VelborTerminal, normal_run_leaves_its_summary_on_a_cleared_screen_and_the_terminal_as_it_was) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  PtyScreen pty(Velbor(board.start_dir()));
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(pty.screen().RowText(1),
            PaddedRow("1 users checked: 1 downgraded, 0 upgraded, 0 not changed (record in use)"));
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(pty.screen().RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(pty.screen().CursorColumn(), 1);
  EXPECT_EQ(pty.screen().CursorRow(), 2);
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), 9);
}

// A record a node held for the whole wait is named under the summary, as -q names it, so that the
// sysop who watched the screen go by learns which user was left as it was.
TEST(VelborTerminal, a_record_left_in_use_is_named_under_the_summary) {
  BoardFixture board({{"Quiet", 30, 1, 1}, {"Held Leech", 30, 1, 99}, {"Leech", 30, 1, 50}});
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 1"), "ok");
  PtyScreen pty(Velbor(board.start_dir()));
  const auto status = pty.WaitForExit(std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(pty.screen().RowText(1),
            PaddedRow("3 users checked: 1 downgraded, 0 upgraded, 1 not changed (record in use)"));
  EXPECT_EQ(pty.screen().RowText(2),
            PaddedRow("velbor: SFUSERS.Dat: record 1 (Held Leech): in use, not changed"));
  for (int row = 3; row <= 25; ++row) {
    EXPECT_EQ(pty.screen().RowText(row), std::string(80, ' ')) << row;
  }
  EXPECT_EQ(pty.screen().CursorRow(), 3);
  EXPECT_EQ(LevelInFile(board.UserFile(), 1), 30);
  EXPECT_EQ(LevelInFile(board.UserFile(), 2), 9);
}

TEST(VelborTerminal, ctrl_c_in_a_long_pass_stops_between_records_with_255) {
  // Every other user is downgraded; the pass is stopped part way.
  std::vector<UserSpec> users;
  for (int i = 0; i < 40000; ++i) {
    users.push_back({"User " + std::to_string(i), 30, 1, i % 2 == 0 ? 99 : 1});
  }
  BoardFixture board(users);
  const auto before = board.UserFile();
  PtyScreen pty(Velbor(board.start_dir()));
  ASSERT_TRUE(pty.WaitForText("User 2")) << pty.screen().Dump();
  pty.SendKeys("\x03");  // Ctrl-C at the terminal
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255) << pty.screen().Dump();
  EXPECT_TRUE(pty.screen().Contains("^C")) << pty.screen().Dump();

  // Records before the stop are done, records after it untouched, none half written, and the log
  // holds a line for each change and nothing else.
  const auto after = board.UserFile();
  ASSERT_EQ(after.size(), before.size());
  std::string expected_lines;
  std::size_t changed = 0;
  bool stopped = false;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const bool level_changed = LevelInFile(after, i) != 30;
    if (users[i].downloads == 99 && !level_changed) stopped = true;
    if (level_changed) {
      ASSERT_FALSE(stopped) << "record " << i << " changed after the stop";
      ASSERT_EQ(LevelInFile(after, i), 9);
      expected_lines += users[i].name + " Was Downgraded to a..: 9\r\n";
      ++changed;
    }
    std::vector<std::uint8_t> record_after = RecordAt(after, i);
    SetLevelInFile(record_after, 0, LevelInFile(before, i));
    ASSERT_EQ(record_after, RecordAt(before, i)) << "record " << i;
  }
  EXPECT_TRUE(stopped) << "the pass ran to its end before Ctrl-C";
  EXPECT_GT(changed, 0u);
  const std::string log = board.Log();
  const std::size_t first_change = log.find("\r\n", log.find("\r\n") + 2) + 2;
  EXPECT_EQ(log.substr(first_change), expected_lines);
}

TEST(VelborTerminal, terminal_without_cursor_addressing_gets_the_one_line_and_exit_1) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  const auto before = board.UserFile();
  PtyProgram program = Velbor(board.start_dir());
  program.term = "dumb";
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(pty.screen().RowText(1),
            "Graphics error:Graphics hardware not detected" + std::string(35, ' '));
  // Under it, the line on standard error that says what to do.
  EXPECT_TRUE(pty.screen().RowText(2).starts_with("velbor: TERM=dumb cannot address the cursor"));
  EXPECT_EQ(pty.screen().RowText(3), std::string(80, ' '));
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_FALSE(board.HasLog());
}

TEST(VelborTerminal, logo_comes_first_then_the_banner_screen) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  PtyScreen pty(Velbor(board.start_dir()));
  // The block rendition of the logo: the red cross-hatch as half blocks.
  ASSERT_TRUE(pty.WaitForText("\u2580")) << pty.screen().Dump();
  EXPECT_FALSE(pty.screen().Contains("Watch Window"));
  ASSERT_TRUE(pty.WaitForText("[ Tarnwick Software Presents ]")) << pty.screen().Dump();
  EXPECT_FALSE(pty.screen().Contains("\u2580")) << pty.screen().Dump();
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace velbor::test
