// How the built programs leave the terminal to the shell that ran them (an interactive bash in
// tmux): after the final clear every cell in the terminal's default colours, velbor's summary at
// the top and the prompt under it; with the screen left standing (a run-time error, Ctrl-C) the
// screen as the same run in-process left it and the prompt under it, in default colours: on the
// row below the 25th, in a window only 25 rows high too, which scrolls the screen up a row for it,
// so that the prompt never lands on the screen's last row; an error's words and where it happened
// come between the screen and the prompt, and scroll the screen up in a window too small for all.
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
  bool cleared;       // the screen was cleared at the end
};

// The rows a line of text takes in a window 80 columns wide.
int RowsOf(const std::string& line) {
  return std::max<int>(1, static_cast<int>((line.size() + 79) / 80));
}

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
  // What is said under the screen: velbor's summary on a cleared screen, its error in words and
  // where on the host it happened under a screen left standing.
  std::vector<std::string> said;
  if (!c.editor && c.cleared) {
    said = {"2 users checked: 1 downgraded, 0 upgraded, 0 not changed (record in use)"};
  } else if (!c.editor) {
    const std::string board_dir = board.dir().Join("board");
    said = {"velbor: changing to d:\\nowhere: path not found (runtime error 3)",
            "velbor: " + board_dir + "/nowhere not found: " + board_dir +
                " is the deepest part of it that exists; fix DataPath with velborcf (J), or "
                "make the directory"};
  }
  int said_rows = 0;
  for (const std::string& line : said) said_rows += RowsOf(line);
  const int screen_rows = c.cleared ? 0 : CellGrid::kRows;
  // The prompt under all of it: the window scrolls to make room for what was said and the prompt.
  const int prompt_row = std::min(c.rows, screen_rows + said_rows + 1);
  const int scrolled = screen_rows + said_rows + 1 - prompt_row;
  const int shown_rows = screen_rows - scrolled;
  // The prompt at the start of its row, the cursor behind it.
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    return w.CursorRow() == prompt_row && w.CursorColumn() == 3;
  })) << window.Dump();
  const TmuxCells cells(window);
  EXPECT_EQ(cells.At(1, prompt_row).text, "$");
  for (int row = shown_rows + 1; row <= c.rows; ++row) {
    EXPECT_TRUE(cells.RowInDefaultColours(row)) << "row " << row << "\n" << cells.Dump();
  }
  // The lines said, as the window wraps them, and the prompt.
  std::string said_text;
  for (const std::string& line : said) {
    std::string padded = line;
    padded.resize(static_cast<std::size_t>(RowsOf(line)) * 80, ' ');
    said_text += padded;
  }
  std::string shown_text;
  const std::vector<std::string> rows = window.Rows();
  for (int row = shown_rows + 1; row < prompt_row && !said.empty(); ++row) {
    std::string text = rows.at(static_cast<std::size_t>(row - 1));
    text.resize(80, ' ');
    shown_text += text;
  }
  EXPECT_EQ(shown_text, said_text) << window.Dump();
  if (screen_rows > 0) {
    EXPECT_TRUE(ShowsGrid(cells, left, shown_rows, scrolled))
        << "the screen stands above the prompt";
  }
  shell.Run("echo status=$?");
  EXPECT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    const std::vector<std::string> rows = w.Rows();
    return std::find(rows.begin(), rows.end(), "status=" + std::to_string(c.status)) != rows.end();
  })) << window.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramEnd,
    ::testing::Values(EndCase{"velbor_normal_end", 30, false, true, 0, true},
                      EndCase{"velbor_error_30_rows", 30, false, false, 3, false},
                      EndCase{"velbor_error_25_rows", 25, false, false, 3, false},
                      EndCase{"velborcf_ctrl_c_30_rows", 30, true, true, 255, false},
                      EndCase{"velborcf_ctrl_c_25_rows", 25, true, true, 255, false}),
    CaseName());

// A window smaller than the screens shows their top left part; once the screen is handed back, one
// line on standard error says so, with the window's size, and the run ends as it would have.
struct SmallWindowCase {
  const char* name;
  bool editor;  // velborcf, stopped at its menu with Ctrl-C; else velbor's whole run
  int status;
};

class SmallWindow : public ::testing::TestWithParam<SmallWindowCase> {};

TEST_P(SmallWindow, is_said_once_on_standard_error_after_the_screen) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  const SmallWindowCase& c = GetParam();
  BoardFixture board({{"Mary Leech", 30, 2, 21}});
  TmuxShell shell(board.start_dir(), 60, 20);
  TmuxWindow& window = shell.window();
  const auto shows = [&](const std::string& text) {
    return [text](const TmuxWindow& w) {
      const std::vector<std::string> rows = w.Rows();
      return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.find(text) != std::string::npos;
      });
    };
  };
  shell.Run(std::string("'") + (c.editor ? VELBORCF_BINARY : VELBOR_BINARY) +
            "' 2>errors.txt; echo status=$?");
  if (c.editor) {
    ASSERT_TRUE(window.WaitUntil(shows("Change Which ?"))) << window.Dump();
    window.SendKey("C-c");
  }
  ASSERT_TRUE(window.WaitUntil(shows("status=" + std::to_string(c.status)))) << window.Dump();
  EXPECT_EQ(board.dir().ReadText("errors.txt"),
            std::string(c.editor ? "velborcf" : "velbor") +
                ": the terminal is 60x20; the screens need 80x25\n");
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), c.editor ? 30 : 9);
}

INSTANTIATE_TEST_SUITE_P(Programs, SmallWindow,
                         ::testing::Values(SmallWindowCase{"velbor_whole_run", false, 0},
                                           SmallWindowCase{"velborcf_ctrl_c", true, 255}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
