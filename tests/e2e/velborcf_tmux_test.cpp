// The built velborcf in tmux, a terminal emulator as sysops use it: its window shrunk and grown
// back while the menu waits for a key, and Alt keys pressed at the menu and inside a prompt. At
// each step the window shows what the virtual screen of the same run in-process showed.
#include <gtest/gtest.h>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/screen_snapshot.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_window.hpp"

namespace velbor::test {
namespace {

// The window's text against the snapshot's, in a window of `columns` x `rows`.
bool Shows(const TmuxWindow& window, const ScreenSnapshot& snapshot,
           int columns = CellGrid::kColumns, int rows = CellGrid::kRows) {
  return Shows(window, window.Rows() == GridRows(snapshot.grid, columns, rows), snapshot, columns,
               rows);
}

TEST(VelborcfTmux, resized_window_and_alt_keys_at_the_menu_and_in_a_prompt) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  ConfigRecord changed_meanwhile;  // what another program writes while the menu waits
  changed_meanwhile.ratio_level = 33;

  // In-process: the menu, Alt-X at it (0 and 45: the record read again, the menu drawn again),
  // then G, "ab", Alt-X, "c" and Enter, then Esc.
  TempDir in_process_dir;
  WriteConfig(in_process_dir, ConfigRecord{});
  EditorHarness harness(in_process_dir.path());
  std::vector<ScreenSnapshot> snapshots;
  const EditorRun in_process = harness.RunWhole(
      {"", std::string("\0-", 2), std::string("gab\0-c\r", 7), "\x1b"}, [&](std::size_t step) {
        snapshots.push_back(
            {harness.grid, harness.console.CursorColumn(), harness.console.CursorRow()});
        if (step == 0) WriteConfig(in_process_dir, changed_meanwhile);
      });
  ASSERT_EQ(in_process.exit_code, 0) << in_process.transcript;
  ASSERT_EQ(snapshots.size(), 3u);

  TempDir dir;
  WriteConfig(dir, ConfigRecord{});
  TmuxWindow window(VELBORCF_BINARY, dir.path());
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[0]); }))
      << window.Dump();

  // No key: the wait for one wakes up and draws the screen for the window's new size.
  window.Resize(60, 20);
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[0], 60, 20); }))
      << "shrunk:\n"
      << window.Dump();
  window.Resize(80, 25);
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[0]); }))
      << "grown back:\n"
      << window.Dump();

  WriteConfig(dir, changed_meanwhile);
  window.SendKey("M-x");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[1]); }))
      << "Alt-X at the menu:\n"
      << window.Dump();

  window.Type("gab");
  window.SendKey("M-x");
  window.Type("c");
  window.SendKey("Enter");
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return Shows(w, snapshots[2]); }))
      << "Alt-X in the prompt:\n"
      << window.Dump();
  ConfigRecord expected = changed_meanwhile;
  expected.work_path = "abc";
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected));

  window.SendKey("Escape");
  EXPECT_EQ(window.WaitForExit(), 0) << window.Dump();
  EXPECT_EQ(window.Rows(), GridRows(harness.grid)) << window.Dump();
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), in_process_dir.ReadFile("velbor.cfg"));
}

}  // namespace
}  // namespace velbor::test
