// The checker's screens on the virtual screen: the banner, credit and watch windows cell by cell,
// the pass inside the watch window, and what the run leaves behind.
#include "checker/banner_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "checker/checker_run.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/doc_screens.hpp"
#include "support/grid_text.hpp"
#include "support/peer_process.hpp"
#include "support/window_checks.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

class BannerScreen : public ::testing::Test {
 protected:
  BannerScreen() : board_({{"Leech", 30, 1, 99}}), harness_(board_.start_dir()) {
    harness_.kit.InitWindows();
  }
  // Declared before harness_, because members are built in this order and harness_ takes its start
  // directory from board_.
  BoardFixture board_;
  CheckerHarness harness_;
};

TEST_F(BannerScreen, texts_frames_and_shadows_stand_where_they_belong) {
  // The returned windows are dropped at once, yet the checks below expect them on the screen:
  // dropping the value must not close them, only Close may.
  static_cast<void>(ShowBannerScreen(harness_.kit, harness_.console));
  const CellGrid& grid = harness_.grid;

  // ExpectText takes the row first and then the column, while grid.At takes the column first.
  ExpectText(grid, 4, 26, "[ Tarnwick Software Presents ]", 0x1B);
  ExpectText(grid, 5, 19, " <<<<<< Check Upload/Download Ratios >>>>>> ", 0x1B);
  ExpectText(grid, 6, 17, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ", 0x1B);
  ExpectText(grid, 7, 11, " (C) Copyright 1991 Tarnwick Software - All Rights Reserved ", 0x1B);
  ExpectText(grid, 8, 12, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ", 0x1B);
  ExpectText(grid, 14, 43, "File Locking Routines By: BCShare", 0x4B);
  ExpectText(grid, 15, 43, "Copyright Buffalo Creek Software", 0x4B);
  ExpectText(grid, 15, 14, "[ Watch Window ]", 0x1E);

  // A frame is given as top row, left column, bottom row and right column. The inner triple is the
  // gap its title fills: row 4, columns 26 to 55, are the 30 characters of the first text.
  ExpectFrame(grid, {4, 6, 9, 75, 0x4E, kDoubleLines, {{4, 26, 55}}});
  ExpectFrame(grid, {15, 5, 20, 39, 0x1E, kDoubleAcross, {{15, 14, 29}}});
  // The credit window's texts stay inside its frame; its bottom-left corner lies in the watch
  // window's shadow.
  ExpectFrame(grid, {13, 41, 16, 77, 0x1B, kSingleLines, {}, {{41, 16}}});

  // A shadow falls one row down and two columns to the right of its window. For the banner, rows 4
  // to 9 and columns 6 to 75, that is columns 76 and 77 beside rows 5 to 9, and row 10 from column
  // 8 to 77.
  ExpectShadow(grid, {76, 5, 9, 10, 8, 77});
  ExpectShadow(grid, {78, 14, 16, 17, 43, 79});
  ExpectShadow(grid, {40, 16, 20, 21, 7, 41});
  // The shadow keeps the backdrop's character 178 and changes only its attribute, from 7 to 8.
  EXPECT_EQ(grid.At(76, 5), (Cell{178, 8}));
  EXPECT_EQ(grid.At(1, 1), (Cell{178, 7}));
  EXPECT_EQ(grid.At(80, 25), (Cell{178, 7}));

  // Output is left pointing at the watch window: column 6, row 16 is the first cell inside its
  // frame, whose corner is at column 5, row 15.
  EXPECT_EQ(harness_.console.text_attr(), 0x0E);
  EXPECT_EQ(harness_.console.CursorColumn(), 6);
  EXPECT_EQ(harness_.console.CursorRow(), 16);
  EXPECT_EQ(harness_.clock.sleeps_ms().front(), 300);  // the banner stands alone first
}

TEST_F(BannerScreen, closing_the_three_windows_gives_back_the_shaded_screen) {
  BannerWindows windows = ShowBannerScreen(harness_.kit, harness_.console);
  // Written before the close, so that cells changed after the windows were opened must be restored
  // too.
  harness_.console.WriteLn("some pass output");
  windows.Close();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // ASSERT_EQ stops at the first wrong cell; EXPECT_EQ could report all 2000.
      ASSERT_EQ(harness_.grid.At(column, row), (Cell{178, 7})) << row << "," << column;
    }
  }
  EXPECT_EQ(harness_.console.text_attr(), 7);
  EXPECT_EQ(harness_.console.CursorColumn(), 1);
  EXPECT_EQ(harness_.console.CursorRow(), 1);
}

TEST_F(BannerScreen, pass_writes_only_inside_the_watch_window_wrapping_and_scrolling) {
  // The whole line has 11 + 40 = 51 characters. The first row takes 22 of the Ns and scrolls away;
  // the other 18 are the tail expected in row 16, with 15 blanks behind them.
  const std::string long_name(40, 'N');  // " User... : " + 40 characters: wraps after 33
  BoardFixture board({{"First", 30, 1, 1}, {long_name, 30, 1, 1}});
  CheckerHarness harness(board.start_dir());
  harness.kit.InitWindows();
  static_cast<void>(ShowBannerScreen(harness.kit, harness.console));
  // A copy, not a reference, because the pass draws into the same grid.
  const CellGrid before = harness.grid;

  ASSERT_EQ(harness.Run().exit_code, 0);

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The frame stands on rows 15 and 20 and columns 5 and 39, which leaves 4 rows of 33 cells
      // for the pass.
      const bool interior = row >= 16 && row <= 19 && column >= 6 && column <= 38;
      if (!interior) {
        ASSERT_EQ(harness.grid.At(column, row), before.At(column, row)) << row << "," << column;
      }
    }
  }
  // Scrolled up: the long name's wrapped tail on a row of its own, its counts, and the new
  // blank row the last line end opened, in yellow on black.
  EXPECT_EQ(RowText(harness.grid, 16, 6, 33), std::string(18, 'N') + std::string(15, ' '));
  // The rows are compared over their full width, 12 + 21 and 14 + 19 characters, so that remains
  // of scrolled text would be noticed.
  EXPECT_EQ(RowText(harness.grid, 17, 6, 33), " Uploads = 1" + std::string(21, ' '));
  EXPECT_EQ(RowText(harness.grid, 18, 6, 33), " Downloads = 1" + std::string(19, ' '));
  EXPECT_EQ(RowText(harness.grid, 19, 6, 33), std::string(33, ' '));
  EXPECT_EQ(harness.grid.At(6, 19).attribute, 0x0E);
  EXPECT_EQ(harness.grid.At(38, 19).attribute, 0x0E);
}

TEST_F(BannerScreen, whole_run_ends_on_a_blank_screen_with_the_cursor_top_left) {
  const CheckerRun run = harness_.RunWhole();
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Closing the windows alone would bring back the backdrop of character 178; a finished run
      // leaves spaces instead.
      ASSERT_EQ(harness_.grid.At(column, row), (Cell{' ', 7})) << row << "," << column;
    }
  }
  EXPECT_EQ(harness_.console.CursorColumn(), 1);
  EXPECT_EQ(harness_.console.CursorRow(), 1);
  EXPECT_EQ(harness_.kit.open_windows(), 0);
}

// The README's captures of the built program in tmux are the in-process screens, as text.
TEST_F(BannerScreen, banner_screen_is_the_one_the_readme_shows) {
  static_cast<void>(ShowBannerScreen(harness_.kit, harness_.console));
  EXPECT_EQ(ScreenText(harness_.grid), DocScreen("banner.txt"));
}

TEST(WatchWindow, waiting_on_a_locked_record_is_the_screen_the_readme_shows) {
  BoardFixture board({{"Still Leeching", 30, 1, 40}});
  board.dir().WriteText(BoardFixture::kLog, "");  // no "Created Velbor.log" above the user
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 0"), "ok");
  CheckerHarness harness(board.start_dir());
  std::string waiting;
  // The screen is captured from inside the wait, since nothing unlocks the record and the run has
  // moved on by the time RunWhole returns.
  harness.clock.on_sleep = [&](long long) {
    // The banner's pause of 300 ms also comes through here, so only a sleep of 500 ms, the step of
    // the lock wait, counts. The check for an empty text keeps the first such screen and ignores
    // later steps.
    if (waiting.empty() && harness.clock.sleeps_ms().back() == 500) {
      // Rows 13 to 21 reach from the top of the credit window to the shadow under the watch
      // window.
      waiting = ScreenText(harness.grid, 13, 21);
    }
  };
  harness.RunWhole();
  EXPECT_EQ(waiting, DocScreen("watch.txt"));
}

TEST(ReadmeCaptures, readme_shows_every_capture_as_docs_screens_holds_it) {
  const std::string readme = ReadmeText();
  for (const char* name : {"banner.txt", "watch.txt", "menu.txt"}) {
    const std::string capture = DocScreen(name);
    // An empty capture would leave only the two fences to search for, which says nothing about the
    // screen.
    ASSERT_FALSE(capture.empty()) << name;
    // The fences are part of the search, so text added before or after the capture within its
    // block fails the test.
    EXPECT_NE(readme.find("```\n" + capture + "```\n"), std::string::npos) << name;
  }
}

struct FailureCase {
  const char* what;
  const char* data_path;
  bool remove_user_file;
  int exit_code;
  // A report wraps after 33 characters, so a long one is given only as far as its first row:
  // "Runtime error 3 changing to d:\no" is exactly 33, and the rest of the path falls on the next
  // row.
  const char* last_line;  // the watch window's text row that holds the report
};

// Ctrl-Break in a pause of the banner screen or of "Created Velbor.log" ends the run right there,
// with 255, before the log's header is written: the pauses are those of a normal run up to it.
TEST(BannerScreenBreak, a_signal_in_a_pause_ends_the_run_there_before_the_log_s_header) {
  const std::vector<UserSpec> users = {{"Leech", 30, 1, 99}};
  std::vector<long long> normal_sleeps;
  {
    BoardFixture board(users);
    CheckerHarness harness(board.start_dir());
    ASSERT_EQ(harness.RunWhole().exit_code, 0);
    normal_sleeps = harness.clock.sleeps_ms();
  }
  ASSERT_GE(normal_sleeps.size(), 3u);
  ASSERT_EQ(normal_sleeps.front(), 300);  // the banner alone
  ASSERT_EQ(normal_sleeps.back(), 200);   // "Created Velbor.log"
  struct Case {
    const char* what;
    std::size_t in_pause;  // counted from 1
    bool log_made;         // empty: the header never came
  };
  const Case cases[] = {
      {"the banner's 300 ms", 1, false},
      {"the watch window's first step", 2, false},
      {"Created Velbor.log's 200 ms", normal_sleeps.size(), true},
  };
  for (const Case& c : cases) {
    BoardFixture board(users);
    const auto before = board.UserFile();
    CheckerHarness harness(board.start_dir());
    harness.clock.on_sleep = [&](long long) {
      if (harness.clock.sleeps_ms().size() == c.in_pause) harness.break_flag.Raise();
    };
    const CheckerRun run = harness.RunWhole();
    EXPECT_EQ(run.exit_code, 255) << c.what;
    EXPECT_TRUE(run.transcript.ends_with("^C\n")) << c.what << ": " << run.transcript;
    EXPECT_EQ(harness.clock.sleeps_ms(),
              std::vector<long long>(normal_sleeps.begin(), normal_sleeps.begin() + c.in_pause))
        << c.what;
    EXPECT_EQ(board.HasLog(), c.log_made) << c.what;
    if (c.log_made) {
      EXPECT_EQ(board.Log(), "") << c.what;
    }
    EXPECT_EQ(board.UserFile(), before) << c.what;
  }
}

TEST(BannerScreenFailure, failure_inside_the_run_leaves_windows_and_message) {
  const FailureCase cases[] = {
      {"missing_user_file", "d:\\sf", true, 1, "Unable to Find SFUSERS.Dat"},
      {"missing_data_path", "d:\\nowhere", false, 3, "Runtime error 3 changing to d:\\no"},
  };
  for (const FailureCase& c : cases) {
    ConfigRecord config;
    config.data_path = c.data_path;
    BoardFixture board({{"Leech", 30, 1, 99}}, config);
    // Removed after the fixture has written the board and before the run looks for the file.
    if (c.remove_user_file) std::filesystem::remove(board.dir().Join(BoardFixture::kUserFile));
    CheckerHarness harness(board.start_dir());
    const CheckerRun run = harness.RunWhole();
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    // A failed run closes none of its three windows, so the report stays readable, whereas a
    // successful run ends with 0 open.
    EXPECT_EQ(harness.kit.open_windows(), 3) << c.what;
    std::string interior;
    // The bar between rows keeps a match from running over from one row into the next.
    for (int row = 16; row <= 19; ++row) interior += RowText(harness.grid, row, 6, 33) + "|";
    EXPECT_NE(interior.find(c.last_line), std::string::npos) << c.what << ": " << interior;
    EXPECT_EQ(RowText(harness.grid, 15, 14, 16), "[ Watch Window ]") << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
