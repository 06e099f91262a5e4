#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "clock/clock.hpp"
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

// Keys typed at a program that takes Ctrl-C as a key: Ctrl-C among them once the clock has slept
// `ctrl_c_at_ms` (0: from the start; -1: never).
class KeysTypedAt final : public TypedKeys {
 public:
  KeysTypedAt(const VirtualClock& clock, long long ctrl_c_at_ms)
      : clock_(clock), ctrl_c_at_ms_(ctrl_c_at_ms) {}
  int typed_wake_fd() const override { return -1; }
  bool CtrlCTyped() override {
    ++looks;
    return ctrl_c_at_ms_ >= 0 && clock_.slept_ms() >= ctrl_c_at_ms_;
  }
  int looks = 0;

 private:
  const VirtualClock& clock_;
  long long ctrl_c_at_ms_;
};

// When Ctrl-Break comes, and how: never, before the wait, during it (at its end on the virtual
// clock); by a signal (the flag) or as Ctrl-C typed.
enum class BreakAt { kNever, kBefore, kDuring };

struct BreakWaitCase {
  const char* name;
  bool delay;  // Delay; else Wait, which shows nothing and acts on nothing
  BreakAt at;
  bool typed;
  bool held;  // a hold on the break flag stands
  bool halts;
  bool wait_answer;    // Wait's: a break ended it
  bool raised_after;   // the flag afterwards
  long long slept_ms;  // a break before the wait sleeps not at all
};

class ConsoleBreakWait : public ::testing::TestWithParam<BreakWaitCase> {};

TEST_P(ConsoleBreakWait, a_break_ends_the_wait_at_once_unless_a_hold_stands) {
  const BreakWaitCase& c = GetParam();
  ConsoleOnGrid s;
  KeysTypedAt keys(s.clock, !c.typed || c.at == BreakAt::kNever ? -1
                            : c.at == BreakAt::kBefore          ? 0
                                                                : 300);
  s.console.WatchTypedKeys(&keys);
  s.console.Write("ok");
  if (!c.typed && c.at == BreakAt::kBefore) s.break_flag.Raise();
  if (!c.typed && c.at == BreakAt::kDuring) {
    s.clock.on_sleep = [&](long long) { s.break_flag.Raise(); };
  }
  std::optional<BreakFlag::Hold> hold;
  if (c.held) hold.emplace(s.break_flag);
  bool halted = false;
  bool answer = false;
  try {
    if (c.delay) {
      s.console.Delay(std::chrono::milliseconds(300));
    } else {
      answer = s.console.Wait(std::chrono::milliseconds(300));
    }
  } catch (const ProgramHalt& halt) {
    halted = true;
    EXPECT_EQ(halt.exit_code, 255);
  }
  EXPECT_EQ(halted, c.halts);
  EXPECT_EQ(answer, c.wait_answer);
  EXPECT_EQ(s.break_flag.raised(), c.raised_after);
  EXPECT_EQ(s.clock.slept_ms(), c.slept_ms);
  EXPECT_EQ(s.Text(1, 1, 4), c.halts ? "ok^C" : "ok  ");
  if (c.held) {
    EXPECT_EQ(keys.looks, 0) << "under a hold the keys are not looked at";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleBreakWait,
    ::testing::Values(BreakWaitCase{"delay_no_break", true, BreakAt::kNever, false, false, false,
                                    false, false, 300},
                      BreakWaitCase{"delay_break_before", true, BreakAt::kBefore, false, false,
                                    true, false, false, 0},
                      BreakWaitCase{"delay_break_during", true, BreakAt::kDuring, false, false,
                                    true, false, false, 300},
                      BreakWaitCase{"delay_ctrl_c_typed_before", true, BreakAt::kBefore, true,
                                    false, true, false, false, 0},
                      BreakWaitCase{"delay_ctrl_c_typed_during", true, BreakAt::kDuring, true,
                                    false, true, false, false, 300},
                      BreakWaitCase{"delay_held_break_before", true, BreakAt::kBefore, false, true,
                                    false, false, true, 300},
                      BreakWaitCase{"delay_held_break_during", true, BreakAt::kDuring, false, true,
                                    false, false, true, 300},
                      BreakWaitCase{"delay_held_ctrl_c_typed", true, BreakAt::kBefore, true, true,
                                    false, false, false, 300},
                      BreakWaitCase{"wait_no_break", false, BreakAt::kNever, false, false, false,
                                    false, false, 300},
                      BreakWaitCase{"wait_break_before", false, BreakAt::kBefore, false, false,
                                    false, true, true, 0},
                      BreakWaitCase{"wait_break_during", false, BreakAt::kDuring, false, false,
                                    false, true, true, 300},
                      BreakWaitCase{"wait_ctrl_c_typed_during", false, BreakAt::kDuring, true,
                                    false, false, true, true, 300},
                      BreakWaitCase{"wait_held_break_before", false, BreakAt::kBefore, false, true,
                                    false, false, true, 300}),
    CaseName());

// The end of a hold acts on nothing itself: the break waits for the console's next check.
TEST(Console, a_break_held_back_comes_at_the_first_check_after_the_hold) {
  ConsoleOnGrid s;
  {
    BreakFlag::Hold outer(s.break_flag);
    {
      BreakFlag::Hold inner(s.break_flag);
      s.break_flag.Raise();
      s.console.Write("a");
    }
    s.console.Write("b");  // the outer hold still stands
  }
  EXPECT_FALSE(s.break_flag.held());
  EXPECT_THROW(s.console.CheckBreak(), ProgramHalt);
  EXPECT_EQ(s.Text(1, 1, 4), "ab^C");
}

extern "C" void InterruptOnly(int) {}

// On the system clock: a break signal ends a long wait at once, whenever it comes; another signal
// that interrupts the wait (here SIGALRM, as a stop or a continue would) neither ends nor
// shortens it. The times are bounds a busy machine keeps.
TEST(ConsoleOnSystemClock, a_break_signal_ends_the_wait_and_another_signal_does_not) {
  SystemClock clock;
  CellGrid grid;
  BreakFlag flag;
  flag.CatchSignals();
  Console console(grid, clock, flag);

  struct sigaction action {};
  action.sa_handler = InterruptOnly;  // no SA_RESTART: the wait's poll is interrupted
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_value.tv_usec = 20'000;
  setitimer(ITIMER_REAL, &timer, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(console.Wait(std::chrono::milliseconds(300)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGTERM);
  });
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(console.Wait(std::chrono::seconds(20)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  sender.join();
  EXPECT_TRUE(flag.raised());
  flag.Clear();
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
