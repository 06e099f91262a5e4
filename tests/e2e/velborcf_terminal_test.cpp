// The built velborcf in a real terminal emulator (libvterm on a pseudo-terminal, 80 x 25), keys
// typed as a person types them: after each one the screen must show what the virtual screen of
// the same run in-process showed at that point; at the end the file's bytes and the screen.
#include <gtest/gtest.h>
#include <termios.h>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/pty_screen.hpp"
#include "support/screen_snapshot.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

struct Step {
  std::string typed;     // at the terminal
  std::string scripted;  // the same keys for the in-process run
};

bool Shows(const VtermScreen& screen, const ScreenSnapshot& snapshot) {
  return Shows(screen, ShowsGrid(screen, snapshot.grid), snapshot);
}

TEST(VelborcfTerminal, dialog_entries_function_keys_and_esc_as_a_person_types_them) {
  const std::vector<Step> steps = {
      {"", ""},        // the dialog
      {"y\r", "y\r"},  // the menu of the new file
      {"a", "a"},      // the prompt
      {"25 users\r", "25 users\r"},
      {"\x1bOP", std::string("\0;", 2)},  // F1: read again, redraw
      {"g", "g"},
      {"c:\\bbs\\work\\nodes\r", "c:\\bbs\\work\\nodes\r"},
      {"\x1b[A", std::string("\0H", 2)},  // Up
      {"F12a\r", "F12a\r"},               // not a number: asked again
      {"$10\r", "$10\r"},
      {"j", "j"},
      {"e:\\velbor\\data\\x\r", "e:\\velbor\\data\\x\r"},  // 18 characters
      {"h\r", "h\r"},                                      // Enter alone: waits
      {"-1\r", "-1\r"},
      {"\x1b", "\x1b"},  // a lone Esc: quit
  };

  TempDir in_process_dir;
  EditorHarness harness(in_process_dir.path());
  std::vector<std::string> scripted;
  for (const Step& step : steps) scripted.push_back(step.scripted);
  std::vector<ScreenSnapshot> snapshots;
  const EditorRun in_process = harness.RunWhole(scripted, [&](std::size_t) {
    snapshots.push_back(
        {harness.grid, harness.console.CursorColumn(), harness.console.CursorRow()});
  });
  ASSERT_EQ(in_process.exit_code, 0) << in_process.transcript;
  ASSERT_EQ(snapshots.size(), steps.size() - 1);

  TempDir dir;
  PtyProgram program;
  program.argv = {VELBORCF_BINARY};
  program.cwd = dir.path();
  PtyScreen pty(program);
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    ASSERT_TRUE(pty.WaitUntil([&](const VtermScreen& screen) {
      return Shows(screen, snapshots[i]);
    })) << "before step "
        << i + 1 << ": " << ShowsGrid(pty.screen(), snapshots[i].grid).message() << "cursor "
        << pty.screen().CursorColumn() << "," << pty.screen().CursorRow() << " want "
        << snapshots[i].cursor_column << "," << snapshots[i].cursor_row;
    pty.SendKeys(steps[i + 1].typed);
  }
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);

  ConfigRecord expected;
  expected.unaffected_level1 = 25;
  expected.work_path = "c:\\bbs\\work\\nod";
  expected.ratio_level = 16;
  expected.data_path = "e:\\velbor\\data\\x";
  expected.downgrade_level = -1;
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected));
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), in_process_dir.ReadFile("velbor.cfg"));

  EXPECT_TRUE(ShowsGrid(pty.screen(), harness.grid)) << pty.screen().Dump();
  EXPECT_EQ(pty.screen().CursorColumn(), 1);
  EXPECT_EQ(pty.screen().CursorRow(), 1);
  EXPECT_EQ(pty.screen().bells(), 3);  // the chime's three tones, away from a virtual console
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
}

TEST(VelborcfTerminal, ctrl_c_at_the_menu_shows_caret_c_and_ends_with_255) {
  TempDir dir;
  ConfigRecord record;
  record.ratio_level = 3;
  dir.WriteFile("velbor.cfg", ConfigFileBytes(record));
  PtyProgram program;
  program.argv = {VELBORCF_BINARY};
  program.cwd = dir.path();
  PtyScreen pty(program);
  ASSERT_TRUE(pty.WaitForText("Change Which ?")) << pty.screen().Dump();
  pty.SendKeys("i77\r");
  ASSERT_TRUE(pty.WaitForText("Upgraded To:.................. 77")) << pty.screen().Dump();
  pty.SendKeys("\x03");
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255);
  EXPECT_TRUE(pty.screen().Contains("Change Which ? ^C")) << pty.screen().Dump();
  record.upgrade_level = 77;
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(record));
}

// A letter typed at the menu is stored as DOS stores it, one byte of the board's code page:
// "Ö" as 437's 0x99, "ø" as 850's 0x9B. The screen draws in 437 whatever the board's code page
// (0x9B is its "¢").
TEST(VelborcfTerminal, a_typed_letter_is_stored_as_the_code_pages_byte) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* typed;   // UTF-8, as the terminal sends it
    const char* shown;   // the menu's row after it
    const char* stored;  // WorkPath's bytes
  };
  const Case cases[] = {
      {"cp437",
       {},
       "d:\\sf\xc3\x96",
       "SF Work Path:............................. d:\\sfÖ",
       "d:\\sf\x99"},
      {"cp850",
       {"--codepage=850"},
       "d:\\bj\xc3\xb8rn",
       "SF Work Path:............................. d:\\bj¢rn",
       "d:\\bj\x9brn"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    PtyProgram program;
    program.argv = {VELBORCF_BINARY};
    program.argv.insert(program.argv.end(), c.options.begin(), c.options.end());
    program.cwd = dir.path();
    PtyScreen pty(program);
    ASSERT_TRUE(pty.WaitForText("Change Which ?")) << c.what << pty.screen().Dump();
    pty.SendKeys(std::string("g") + c.typed + "\r");
    ASSERT_TRUE(pty.WaitForText(c.shown)) << c.what << pty.screen().Dump();
    pty.SendKeys("\x03");
    ASSERT_TRUE(pty.WaitForExit().has_value()) << c.what;
    ConfigRecord expected;
    expected.work_path = c.stored;
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << c.what;
  }
}

TEST(VelborcfTerminal, terminal_without_cursor_addressing_gets_the_one_line_and_exit_1) {
  TempDir dir;
  PtyProgram program;
  program.argv = {VELBORCF_BINARY};
  program.cwd = dir.path();
  program.term = "dumb";
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_TRUE(pty.screen().Contains("Graphics error:Graphics hardware not detected"))
      << pty.screen().Dump();
  EXPECT_FALSE(pty.screen().Contains("Velbor.Cfg File Not Found"));
  EXPECT_FALSE(dir.Exists("velbor.cfg"));
}

}  // namespace
}  // namespace velbor::test
