// How the built programs leave the terminal to the shell that ran them (an interactive bash in
// tmux): after the final clear every cell in the terminal's default colours and the prompt at the
// top; with the screen left standing (a run-time error, Ctrl-C) the screen as the same run
// in-process left it and the prompt under it, in default colours: on the row below the 25th, or on
// the 25th itself in a window only 25 rows high, so that nothing scrolls.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/checker_harness.hpp"
#include "support/editor_harness.hpp"
#include "tmux_shell.hpp"

namespace velbor::test {
namespace {

struct EndCase {
  const char* name;
  int rows;           // of the window
  bool editor;        // velborcf, stopped at its menu with Ctrl-C; else velbor over a small board
  bool data_path_ok;  // velbor: the run ends normally; else with error 3 after the pass
  int status;         // the exit code
  int prompt_row;     // where the shell's prompt comes; 1: the screen was cleared
};

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, leaves_the_prompt_where_it_belongs_in_default_colours) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  const EndCase& c = GetParam();
  const std::vector<UserSpec> users = {{"Mary Leech", 30, 2, 21}, {"Joe Uploader", 30, 40, 80}};
  ConfigRecord config;
  if (!c.data_path_ok) config.data_path = "d:\\nowhere";

  // The same run in-process: the screens it shows and leaves.
  BoardFixture in_process(users, config);
  CellGrid menu;
  CellGrid left;
  if (c.editor) {
    EditorHarness harness(in_process.start_dir());
    ASSERT_EQ(harness.RunWhole({"", "\x03"}, [&](std::size_t) { menu = harness.grid; }).exit_code,
              c.status);
    left = harness.grid;
  } else {
    CheckerHarness harness(in_process.start_dir());
    ASSERT_EQ(harness.RunWhole().exit_code, c.status);
    left = harness.grid;
  }

  BoardFixture board(users, config);
  TmuxShell shell(board.start_dir(), 80, c.rows);
  TmuxWindow& window = shell.window();
  shell.Run(c.editor ? "'" VELBORCF_BINARY "'" : "'" VELBOR_BINARY "'");
  if (c.editor) {
    ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) { return w.Rows() == GridRows(menu); }))
        << window.Dump();
    window.SendKey("C-c");
  }
  // The prompt at the start of its row, the cursor behind it.
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    return w.CursorRow() == c.prompt_row && w.CursorColumn() == 3;
  })) << window.Dump();
  const TmuxCells cells(window);
  EXPECT_EQ(cells.At(1, c.prompt_row).text, "$");
  for (int column = 1; column <= 2; ++column) {
    const TmuxCell& prompt = cells.At(column, c.prompt_row);
    EXPECT_FALSE(prompt.foreground || prompt.background || prompt.blink)
        << "the prompt in the default colours\n"
        << cells.Dump();
  }
  for (int row = c.prompt_row + 1; row <= c.rows; ++row) {
    EXPECT_TRUE(cells.RowInDefaultColours(row)) << "row " << row << "\n" << cells.Dump();
  }
  if (c.prompt_row == 1) {
    EXPECT_EQ(window.Rows(), std::vector<std::string>{"$"});
  } else {
    EXPECT_TRUE(ShowsGrid(cells, left, c.prompt_row - 1)) << "the screen stands above the prompt";
  }
  shell.Run("echo status=$?");
  EXPECT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    const std::vector<std::string> rows = w.Rows();
    return std::find(rows.begin(), rows.end(), "status=" + std::to_string(c.status)) != rows.end();
  })) << window.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramEnd,
    ::testing::Values(EndCase{"velbor_normal_end", 30, false, true, 0, 1},
                      EndCase{"velbor_error_30_rows", 30, false, false, 3, 26},
                      EndCase{"velbor_error_25_rows", 25, false, false, 3, 25},
                      EndCase{"velborcf_ctrl_c_30_rows", 30, true, true, 255, 26},
                      EndCase{"velborcf_ctrl_c_25_rows", 25, true, true, 255, 25}),
    CaseName());

}  // namespace
}  // namespace velbor::test
