// The editor's screens on the virtual screen: the start-up windows, the create dialog, the menu,
// a prompt, the farewell, and the screen the run leaves.
#include <gtest/gtest.h>

#include "editor/edit_menu.hpp"
#include "editor/editor_screens.hpp"
#include "editor/ensure_config_file.hpp"
#include "editor_fixture.hpp"
#include "support/doc_screens.hpp"

namespace velbor::test {
namespace {

using namespace velbor::editor;

class EditorScreens : public EditorTest {
 protected:
  // Runs the editor on a missing velbor.cfg: the dialog, Y, A, 7, Q; the screen kept at each wait
  // for keys and during the farewell's wait.
  void RunThrough() {
    harness_.clock.on_sleep = [this](long long) {
      if (harness_.clock.sleeps_ms().back() == 2000) farewell_ = harness_.grid;
    };
    const EditorRun run = harness_.RunWhole({"", "y\r", "a", "7\rq"}, [this](std::size_t step) {
      waits_.push_back(harness_.grid);
      cursors_.push_back({harness_.console.CursorColumn(), harness_.console.CursorRow()});
      EXPECT_EQ(step + 1, waits_.size());
    });
    ASSERT_EQ(run.exit_code, 0) << run.transcript;
    ASSERT_EQ(waits_.size(), 3u);
  }

  std::vector<CellGrid> waits_;
  std::vector<std::pair<int, int>> cursors_;
  CellGrid farewell_;
};

TEST_F(EditorScreens, start_up_windows_titles_shade_and_the_dialog) {
  RunThrough();
  const CellGrid& grid = waits_[0];

  ExpectFrame(grid, {1, 1, 3, 80, 0x4B, kDoubleAcross});
  ExpectText(grid, 2, 2, std::string(17, ' '), 0x1B);
  ExpectText(grid, 2, 19, "[ The Tarnwick Software Configuration Menu ] ", 0x1B);
  ExpectText(grid, 2, 64, std::string(16, ' '), 0x1B);

  ExpectFrame(grid, {4, 1, 25, 80, 0x1B, kDoubleAcross, {{4, 24, 58}, {25, 3, 44}, {25, 48, 78}}});
  ExpectText(grid, 4, 24, " [ Configuration File For VELBOR ] ", 0x1B);
  ExpectText(grid, 25, 3, " [ Copyright (c) 1991 Tarnwick Software ] ", 0x1E);
  ExpectText(grid, 25, 48, " [ Written By: Rolf Tarnwick ] ", 0x1E);
  EXPECT_EQ(grid.At(79, 25), (Cell{205, 0x1B}));  // the credit ends three columns from the edge
  EXPECT_EQ(grid.At(2, 5), (Cell{178, 7}));
  EXPECT_EQ(grid.At(79, 24), (Cell{178, 7}));
  EXPECT_EQ(grid.At(78, 7), (Cell{178, 7}));
  EXPECT_EQ(grid.At(7, 23), (Cell{178, 7}));  // left of the editing window's bottom shadow

  // The editing window beside and below the dialog.
  EXPECT_EQ(grid.At(75, 6), (Cell{187, 0x0E}));
  EXPECT_EQ(grid.At(7, 22), (Cell{200, 0x0E}));
  EXPECT_EQ(grid.At(75, 22), (Cell{188, 0x0E}));
  ExpectText(grid, 12, 45, std::string(30, ' '), 0x1E);
  ExpectShadow(grid, {76, 7, 22, 23, 9, 77}, 178);

  ExpectFrame(grid, {5, 5, 10, 44, 0x0E, kDoubleLines});
  ExpectText(grid, 6, 6, " Velbor.Cfg File Not Found ", 0x0E);
  ExpectText(grid, 7, 6, " Would You like me to make one Y/N? ", 0x0E);
  EXPECT_EQ(cursors_[0], std::make_pair(42, 7));  // behind the question
  ExpectShadow(grid, {45, 6, 10, 11, 7, 46});
}

TEST_F(EditorScreens, menu_rows_with_the_new_files_values_and_the_dialog_gone) {
  RunThrough();
  const CellGrid& grid = waits_[1];
  ExpectFrame(grid, {6, 7, 22, 75, 0x0E, kDoubleLines});
  ExpectShadow(grid, {76, 7, 22, 23, 9, 77}, 178);
  const char* const values[] = {"5",  "10",           "15", "20", "25",
                                "10", "d:\\sf\\work", "9",  "20", "d:\\sf"};
  for (int i = 0; i < 10; ++i) {
    const std::string row = std::string("  ") + std::string(kMenuLabels[i]) + values[i];
    ExpectText(grid, AreaRow(i + 2), kAreaLeft, row + std::string(67 - row.size(), ' '), 0x1E);
  }
  ExpectText(grid, AreaRow(12), kAreaLeft, "   <Q> Quit " + std::string(55, ' '), 0x1E);
  ExpectText(grid, AreaRow(14), kAreaLeft, "   Change Which ? " + std::string(49, ' '), 0x1E);
  for (int row : {1, 13, 15}) ExpectText(grid, AreaRow(row), kAreaLeft, std::string(67, ' '), 0x1E);
  EXPECT_EQ(cursors_[1], std::make_pair(AreaColumn(19), AreaRow(14)));
  // What the dialog covered is back: the body's shade and the editing window's frame.
  EXPECT_EQ(grid.At(5, 5), (Cell{178, 7}));
  EXPECT_EQ(grid.At(44, 6), (Cell{205, 0x0E}));
  EXPECT_EQ(grid.At(7, 11), (Cell{186, 0x0E}));  // under the dialog's shadow
}

// The README's capture of the built program in tmux is the in-process menu, as text.
TEST_F(EditorScreens, menu_is_the_one_the_readme_shows) {
  RunThrough();
  EXPECT_EQ(ScreenText(waits_[1]), DocScreen("menu.txt"));
}

TEST_F(EditorScreens, prompt_stands_behind_change_which) {
  RunThrough();
  ExpectText(waits_[2], AreaRow(14), AreaColumn(3), " Change Which ?  First Level: ", 0x1E);
  EXPECT_EQ(cursors_[2], std::make_pair(AreaColumn(33), AreaRow(14)));
}

TEST_F(EditorScreens, farewell_and_the_screen_after_the_four_closes) {
  RunThrough();
  ExpectFrame(farewell_, {10, 8, 12, 57, 0x1E, kDoubleLines});
  ExpectText(farewell_, 11, 9, "   ", 0x0E);
  ExpectText(farewell_, 11, 12, " Thank You for using VELBOR Config Program ", 0x0E);
  ExpectText(farewell_, 11, 55, "  ", 0x0E);
  EXPECT_EQ(farewell_.At(58, 11).attribute, 8);
  // The menu with the entry made, under the farewell.
  ExpectText(farewell_, AreaRow(2), AreaColumn(3), std::string(kMenuLabels[0]) + "7 ", 0x1E);

  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(harness_.grid.At(column, row), (Cell{' ', 7})) << row << "," << column;
    }
  }
  EXPECT_EQ(harness_.kit.open_windows(), 0);
  EXPECT_EQ(harness_.console.text_window().width(), 80);
  EXPECT_EQ(harness_.console.text_window().height(), 25);
  EXPECT_EQ(harness_.console.text_attr(), 7);
  EXPECT_EQ(harness_.console.CursorColumn(), 1);
  EXPECT_EQ(harness_.console.CursorRow(), 1);
}

TEST_F(EditorScreens, chime_half_a_second_after_the_body_then_three_tones_without_a_gap) {
  WriteConfig();
  ASSERT_EQ(harness_.RunWhole({"q"}).exit_code, 0);
  EXPECT_EQ(harness_.speaker.tones,
            (std::vector<Tone>{{900, 500, 150}, {950, 650, 150}, {1000, 800, 150}}));
  EXPECT_FALSE(harness_.speaker.sounding());
  const std::vector<long long>& sleeps = harness_.clock.sleeps_ms();
  ASSERT_GE(sleeps.size(), 4u);
  EXPECT_EQ(std::vector<long long>(sleeps.begin(), sleeps.begin() + 4),
            (std::vector<long long>{500, 150, 150, 150}));
  EXPECT_EQ(sleeps.back(), 2000);  // the farewell's, the last wait of the run
}

TEST_F(EditorScreens, start_screen_clears_what_was_there_in_black) {
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column)
      harness_.grid.At(column, row) = {'x', 0x71};
  }
  harness_.console.SetTextAttr(0x71);
  WriteConfig();
  ASSERT_EQ(harness_.RunWhole({"q"}).exit_code, 0);
  // The windows give back what was under them at the header's opening: a blank screen in the
  // foreground of the start on black.
  EXPECT_EQ(harness_.grid.At(1, 1), (Cell{' ', 0x01}));
  EXPECT_EQ(harness_.grid.At(80, 25), (Cell{' ', 0x01}));
  EXPECT_EQ(harness_.console.text_attr(), 0x71);  // the attribute of the start
}

}  // namespace
}  // namespace velbor::test
