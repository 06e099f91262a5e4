/*
 * Drives a Console that draws into a cell grid, with a presenter, clock and break flag the tests
 * can inspect or set. Two tables cover writing and clearing inside a small window; the single
 * tests cover scrolling colours, number output, cursor limits, attribute bits, a pending break and
 * delays. Each test builds its own ConsoleOnGrid, so no cursor, attribute or cell carries over.
 * Console positions count from 1 within the window, while grid positions are those of the whole
 * screen.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "halt/halt.hpp"
#include "screen_fixture.hpp"
#include "support/case_name.hpp"

namespace velbor::test {
namespace {

using namespace std::string_view_literals;

// A 5 x 3 window at columns 11-15, rows 3-5, cleared in 0x1E before each case.
constexpr Rect kWindow{11, 3, 15, 5};
// Differs from the attribute 7 that a console starts with, so a cell drawn or cleared without the
// set attribute shows up.
constexpr std::uint8_t kAttr = 0x1E;

// One write into the cleared window. Start and cursor positions are window-relative, and each row
// is given at its full width of 5, blanks included.
struct WriteCase {
  const char* name;
  int start_x;  // GotoXY before writing
  int start_y;
  std::string_view bytes;
  std::string_view rows[3];  // the window afterwards
  int cursor_x;
  int cursor_y;
  int bells;
};

// Filling a row's last cell moves the cursor on at once, and on the bottom row that scrolls. In
// the long run, 15 letters fill the window and scroll it, p to t fill the bottom row and scroll
// again, and u lands alone, leaving the cursor at 2,3. The sv suffix keeps the bytes after a NUL,
// which a plain literal would lose. The literal after \x07 is split because the hex escape would
// otherwise take in the b.
const WriteCase kWriteCases[] = {
    {"glyphs_in_attribute", 1, 1, "abc", {"abc  ", "     ", "     "}, 4, 1, 0},
    {"bell_sounds_and_leaves_no_glyph",
     1,
     1,
     "a\x07"
     "b",
     {"ab   ", "     ", "     "},
     3,
     1,
     1},
    {"backspace_moves_left_erasing_nothing",
     1,
     1,
     "abc\b\bX",
     {"aXc  ", "     ", "     "},
     3,
     1,
     0},
    {"backspace_stops_at_left_edge", 1, 2, "\b\bq", {"     ", "q    ", "     "}, 2, 2, 0},
    {"line_feed_keeps_the_column", 1, 1, "ab\ncd", {"ab   ", "  cd ", "     "}, 5, 2, 0},
    {"carriage_return_goes_to_left_edge", 1, 1, "abc\rX", {"Xbc  ", "     ", "     "}, 2, 1, 0},
    {"wraps_past_right_edge", 1, 1, "abcdefg", {"abcde", "fg   ", "     "}, 3, 2, 0},
    {"line_feed_on_bottom_row_scrolls",
     1,
     1,
     "a\r\nb\r\nc\r\nd",
     {"b    ", "c    ", "d    "},
     2,
     3,
     0},
    {"last_cell_scrolls_at_once", 5, 3, "z", {"     ", "    z", "     "}, 1, 3, 0},
    {"other_controls_are_glyphs",
     1,
     1,
     "\x00\x1b\x9b\x0c\x7f"sv,
     {"\x00\x1b\x9b\x0c\x7f"sv, "     ", "     "},
     1,
     2,
     0},
    {"run_from_mid_row_wraps_onto_the_next", 4, 2, "WXYZ", {"     ", "   WX", "YZ   "}, 3, 3, 0},
    {"long_run_wraps_and_scrolls_row_by_row",
     1,
     1,
     "abcdefghijklmnopqrstu",
     {"klmno", "pqrst", "u    "},
     2,
     3,
     0},
    {"controls_between_runs", 1, 1, "abcdefgh\rXY\nZ", {"abcde", "XYh  ", "  Z  "}, 4, 3, 0},
};

class ConsoleWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ConsoleWrite, follows_the_pc_console) {
  const WriteCase& c = GetParam();
  ConsoleOnGrid s;
  s.console.Window(kWindow);
  s.console.SetTextAttr(kAttr);
  s.console.ClrScr();
  s.console.GotoXY(c.start_x, c.start_y);
  s.console.Write(c.bytes);

  // Text takes the row first, whereas grid.At takes the column first.
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(s.Text(kWindow.top + row, kWindow.left, 5), c.rows[row]) << "window row " << row + 1;
  }
  EXPECT_EQ(s.console.WhereX(), c.cursor_x);
  EXPECT_EQ(s.console.WhereY(), c.cursor_y);
  EXPECT_EQ(s.presenter.bells, c.bells);
  // The presenter gets the bytes unchanged, control characters included, whatever the grid makes
  // of them.
  EXPECT_EQ(s.presenter.written, c.bytes);
  // Every cell is checked, so blanks and rows scrolled in must carry the attribute too, not just
  // the glyphs.
  for (int row = kWindow.top; row <= kWindow.bottom; ++row) {
    for (int column = kWindow.left; column <= kWindow.right; ++column) {
      EXPECT_EQ(s.grid.At(column, row).attribute, kAttr) << column << "," << row;
    }
  }
  // Nothing outside the window is touched.
  EXPECT_EQ(s.grid.At(kWindow.left - 1, kWindow.top), Cell{});
  EXPECT_EQ(s.grid.At(kWindow.right + 1, kWindow.bottom), Cell{});
  EXPECT_EQ(s.grid.At(kWindow.left, kWindow.top - 1), Cell{});
  EXPECT_EQ(s.grid.At(kWindow.left, kWindow.bottom + 1), Cell{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleWrite, ::testing::ValuesIn(kWriteCases), CaseName());

// The x is written before the attribute changes. The line feed on the bottom row moves it up one
// row with its old 7, and only the new row takes 0x4E.
TEST(Console, scrolled_in_row_is_blank_in_the_current_attribute) {
  ConsoleOnGrid s;
  s.console.Window(kWindow);
  s.console.GotoXY(1, 3);
  s.console.Write("x");
  s.console.SetTextAttr(0x4E);
  s.console.Write("\r\n");
  for (int column = kWindow.left; column <= kWindow.right; ++column) {
    EXPECT_EQ(s.grid.At(column, kWindow.bottom), (Cell{' ', 0x4E}));
  }
  EXPECT_EQ(s.grid.At(kWindow.left, kWindow.bottom - 1), (Cell{'x', 7}));
}

// With no window set, writing starts at the screen's top left: five characters of number and six
// of text, then a blank as the twelfth. The 0 on row 2 shows that WriteLn ended the line and
// WriteInt did not.
TEST(Console, write_ln_and_write_int_end_lines_and_write_decimal) {
  ConsoleOnGrid s;
  s.console.WriteInt(-1234);
  s.console.WriteLn(" users");
  s.console.WriteInt(0);
  EXPECT_EQ(s.Text(1, 1, 12), "-1234 users ");
  EXPECT_EQ(s.Text(2, 1, 2), "0 ");
  EXPECT_EQ(s.console.WhereX(), 2);
  EXPECT_EQ(s.console.WhereY(), 2);
}

// Clearing in the window over a screen full of '#': the cleared cells take the text attribute.
struct ClearCase {
  const char* name;
  // A member pointer, so that both clearing methods run through the same test body.
  void (Console::*clear)();
  std::uint8_t attr;
  int start_x;  // GotoXY before clearing
  int start_y;
  // A '#' marks a cell that must survive, a blank one that must have been cleared. The outer ring
  // lies outside the window.
  std::string_view rows[5];  // screen rows 2 to 6, columns 10 to 16: the window and around it
  int cursor_x;
  int cursor_y;
};

// ClrEol from window position 3,2 starts at screen column 13, row 4, and blanks columns 13 to 15;
// column 16 is past the window and keeps its '#'.
const ClearCase kClearCases[] = {
    {"clr_eol_clears_to_the_window_edge_and_keeps_the_cursor",
     &Console::ClrEol,
     0x2F,
     3,
     2,
     {"#######", "#######", "###   #", "#######", "#######"},
     3,
     2},
    {"clr_scr_clears_only_the_window_and_homes_the_cursor",
     &Console::ClrScr,
     0x30,
     4,
     3,
     {"#######", "#     #", "#     #", "#     #", "#######"},
     1,
     1},
};

class ConsoleClear : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ConsoleClear, clears_in_the_window_in_the_text_attribute) {
  const ClearCase& c = GetParam();
  ConsoleOnGrid s;
  // Done before the window is set, so that the cells around it are filled as well.
  for (int row = 1; row <= CellGrid::kRows; ++row) s.console.Write(std::string(80, '#'));
  s.console.Window(kWindow);
  s.console.SetTextAttr(c.attr);
  s.console.GotoXY(c.start_x, c.start_y);
  (s.console.*c.clear)();
  for (int i = 0; i < 5; ++i) {
    const int row = kWindow.top - 1 + i;
    EXPECT_EQ(s.Text(row, kWindow.left - 1, 7), c.rows[i]) << "row " << row;
    for (int column = kWindow.left - 1; column <= kWindow.right + 1; ++column) {
      // Column 10 is index 0 of the expected row. Only cleared cells have their attribute checked.
      if (c.rows[i][static_cast<std::size_t>(column - kWindow.left + 1)] == ' ') {
        EXPECT_EQ(s.grid.At(column, row), (Cell{' ', c.attr})) << column << "," << row;
      }
    }
  }
  EXPECT_EQ(s.console.WhereX(), c.cursor_x);
  EXPECT_EQ(s.console.WhereY(), c.cursor_y);
  // Window position 1,1 is screen column 11, row 3, hence the minus 1 in both sums.
  EXPECT_EQ(s.console.CursorColumn(), kWindow.left - 1 + c.cursor_x);
  EXPECT_EQ(s.console.CursorRow(), kWindow.top - 1 + c.cursor_y);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleClear, ::testing::ValuesIn(kClearCases), CaseName());

TEST(Console, goto_xy_is_window_relative_and_ignores_positions_outside_it) {
  ConsoleOnGrid s;
  s.console.Window(kWindow);
  s.console.GotoXY(5, 3);
  EXPECT_EQ(s.console.CursorColumn(), 15);
  EXPECT_EQ(s.console.CursorRow(), 5);
  // Each position is one step past one edge. The cursor must stay at 5,3, not move to the nearest
  // valid cell: clamping 6,1 would give 5,1 and fail on the row.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {6, 1}, {1, 0}, {1, 4}}) {
    s.console.GotoXY(x, y);
    EXPECT_EQ(s.console.WhereX(), 5) << x << "," << y;
    EXPECT_EQ(s.console.WhereY(), 3) << x << "," << y;
  }
}

TEST(Console, text_background_sets_only_the_background_bits) {
  ConsoleOnGrid s;
  s.console.SetTextAttr(0x8E);  // blinking yellow on black
  // The background is bits 4 to 6, so 3 adds 0x30 and gives 0xBE. The blink bit and the foreground
  // stay, and 9 is cut to 1, giving 0x9E.
  s.console.TextBackground(3);
  EXPECT_EQ(s.console.text_attr(), 0xBE);
  s.console.TextBackground(9);  // only the low three bits are a background
  EXPECT_EQ(s.console.text_attr(), 0x9E);
  s.console.TextBackground(0);
  EXPECT_EQ(s.console.text_attr(), 0x8E);
}

// The break is raised between two writes, and the second must throw before any of its text reaches
// the grid. The cursor at 1,2 shows that the line was ended after ^C, and the present count that
// the screen was shown before the halt.
TEST(Console, pending_break_writes_caret_c_and_halts_with_255_before_the_output) {
  ConsoleOnGrid s;
  s.console.Write("ok");
  s.break_flag.Raise();
  try {
    s.console.Write("lost");
    FAIL() << "no halt";
  } catch (const ProgramHalt& halt) {
    EXPECT_EQ(halt.exit_code, 255);
  }
  EXPECT_EQ(s.Text(1, 1, 6), "ok^C  ");
  EXPECT_EQ(s.console.WhereY(), 2);
  EXPECT_EQ(s.console.WhereX(), 1);
  EXPECT_GE(s.presenter.presents, 1);
}

TEST(Console, delay_shows_the_screen_then_sleeps_on_the_clock) {
  ConsoleOnGrid s;
  // Stays -1 if Delay never sleeps. The hook notes the count at the moment of sleeping, so 1
  // proves that the screen was presented before the sleep, not after it.
  int presents_at_sleep = -1;
  s.clock.on_sleep = [&](long long) { presents_at_sleep = s.presenter.presents; };
  s.console.Delay(std::chrono::milliseconds(300));
  EXPECT_EQ(presents_at_sleep, 1);
  EXPECT_EQ(s.clock.sleeps_ms(), std::vector<long long>{300});
}

}  // namespace
}  // namespace velbor::test
