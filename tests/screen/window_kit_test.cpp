#include "screen/window_kit.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "checker/banner_screen.hpp"
#include "screen_fixture.hpp"
#include "support/window_checks.hpp"

namespace velbor::test {
namespace {

using checker::BannerWindows;
using checker::kBannerWindow;
using checker::kCreditWindow;
using checker::kWatchWindow;

// The background goes into bits 4-6 and the foreground into the low four bits: 1 * 16 + 11 = 0x1B.
static_assert(ColorAttr(11, 1) == 0x1B);
static_assert(ColorAttr(14, 4) == 0x4E);
// 14 + 16 = 30 splits into 14 for the low four bits and bit 4, which moves up to bit 7: 0x80 +
// 0x40 + 0x0E = 0xCE.
static_assert(ColorAttr(14 + 16, 4) == 0xCE);  // bit 4 of the foreground: blink
static_assert(ColorAttr(31, 15) == 0xFF);      // only the low bits of each count
// Bit 5 of 39 is dropped, which leaves 7, and 9 keeps its low three bits, which leaves 1: 0x17.
static_assert(ColorAttr(32 + 7, 8 + 1) == 0x17);
static_assert(ColorAttr(PcColour::kLightCyan, PcColour::kBlue) == 0x1B);
// Light red is 12, and its low three bits are 4, so the background comes out as plain red.
static_assert(ColorAttr(PcColour::kYellow, PcColour::kLightRed) == 0x4E);  // no light background
static_assert(ColorAttr(PcColour::kWhite, PcColour::kBlack) == 0x0F);

// The checker's watch window drawn at once, and a window for the title tests (rows 5-10, columns
// 10-39).
constexpr WindowSpec kWatchAtOnce = [] {
  WindowSpec spec = kWatchWindow;
  // Growth pauses on the clock between its steps; with it off the window is drawn complete in one
  // go.
  spec.grow_from_centre = false;
  return spec;
}();
// Frame and interior have different attributes, and the title test uses a third, 0x2F, so a cell
// shows which of them was written last.
constexpr WindowSpec kTitled{.row = 5,
                             .column = 10,
                             .height = 6,
                             .width = 30,
                             .interior_attr = 0x1B,
                             .frame_attr = 0x4E,
                             .frame = FrameStyle::kDouble,
                             .shadow = ShadowKind::kRight};

// The base part with the console is built before the kit and destroyed after it, so the kit's
// console is there for as long as the kit is.
struct KitOnGrid : ConsoleOnGrid {
  WindowKit kit{console};

  // The checker's banner screen up to and including the watch window, without its texts.
  BannerWindows OpenBannerScreen() {
    kit.InitWindows();
    console.ClrScr();
    // Covers the whole screen, 25 rows by 80 columns, with shade characters in attribute 7, so a
    // shadow shows as 7 turning into 8 with character 178 still there.
    kit.FillBlock(1, 1, 25, 80, 178, 7);
    // A braced list is evaluated from left to right, so the banner lies at the bottom of the stack
    // and the watch window on top. Another order would change which shadow falls on which window.
    return {kit.OpenWindow(kBannerWindow), kit.OpenWindow(kCreditWindow),
            kit.OpenWindow(kWatchWindow)};
  }
};

// Every cell as in `expected`; the first that differs is named.
::testing::AssertionResult SameCells(const CellGrid& shown, const CellGrid& expected) {
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      if (!(shown.At(column, row) == expected.At(column, row))) {
        return ::testing::AssertionFailure() << "column " << column << " row " << row;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The style is a plain int so that a number such as 9 can be cast to FrameStyle and be seen to
// give the blank frame, as 0 does.
struct FrameCase {
  int style;
  FrameChars chars;
};

class WindowFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WindowFrame, draws_corners_sides_and_a_blank_interior) {
  const auto& [style, chars] = GetParam();
  KitOnGrid s;
  // Spans rows 3 to 3 + 5 - 1 = 7 and columns 10 to 10 + 12 - 1 = 21, which leaves rows 4-6 and
  // columns 11-20 as the interior.
  const WindowHandle window = s.kit.OpenWindow({.row = 3,
                                                .column = 10,
                                                .height = 5,
                                                .width = 12,
                                                .interior_attr = 0x1B,
                                                .frame_attr = 0x4E,
                                                .frame = static_cast<FrameStyle>(style)});
  ASSERT_TRUE(window.open());
  const auto at = [&](int column, int row) { return s.grid.At(column, row); };
  ExpectFrame(s.grid, {3, 10, 7, 21, 0x4E, chars});
  for (int row = 4; row <= 6; ++row) {
    for (int column = 11; column <= 20; ++column) EXPECT_EQ(at(column, row), (Cell{' ', 0x1B}));
  }
  // Shadow kind 0: nothing around the window changes.
  EXPECT_EQ(at(22, 4), Cell{});
  // A right shadow would begin at (22, 4) beside the window and at (12, 8) below it, one row down
  // and two columns in from the window's corner.
  EXPECT_EQ(at(12, 8), Cell{});
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowFrame,
                         ::testing::Values(FrameCase{1, kSingleLines}, FrameCase{2, kDoubleLines},
                                           FrameCase{3, kDoubleAcross}, FrameCase{0, kBlankFrame},
                                           FrameCase{9, kBlankFrame}),
                         [](const auto& info) {
                           return "style_" + std::to_string(info.param.style);
                         });

// The watch window opens last and spans columns 5-39 and rows 15-20; taking off a frame one cell
// thick leaves 6-38 by 16-19. CursorColumn and CursorRow give screen positions, so a cursor at the
// interior's top left reads 6 and 16.
TEST(WindowKit, open_makes_the_interior_the_console_window_in_its_attribute) {
  KitOnGrid s;
  static_cast<void>(s.OpenBannerScreen());
  const Rect& window = s.console.text_window();
  EXPECT_EQ(window.left, 6);
  EXPECT_EQ(window.right, 38);
  EXPECT_EQ(window.top, 16);
  EXPECT_EQ(window.bottom, 19);
  EXPECT_EQ(s.console.text_attr(), 0x0E);
  EXPECT_EQ(s.console.CursorColumn(), 6);
  EXPECT_EQ(s.console.CursorRow(), 16);
  EXPECT_EQ(s.kit.open_windows(), 3);
}

// Columns 76-77 of rows 5-9 and row 10 from column 8 to 77 for the banner window; likewise for the
// other two. The shade characters stay, in dark grey.
TEST(WindowKit, shadow_darkens_two_columns_right_and_one_row_below_keeping_characters) {
  KitOnGrid s;
  static_cast<void>(s.OpenBannerScreen());
  // The numbers follow from the window's own edges. The credit window spans columns 41-77 and rows
  // 13-16: its shadow takes columns 78-79 from row 14 to 16, then row 17 from 41 + 2 = 43 to 77 +
  // 2 = 79.
  for (const ShadowCells& shadow :
       {ShadowCells{76, 5, 9, 10, 8, 77}, ShadowCells{78, 14, 16, 17, 43, 79},
        ShadowCells{40, 16, 20, 21, 7, 41}}) {
    ExpectShadow(s.grid, shadow);
  }
  EXPECT_EQ(s.grid.At(76, 10), (Cell{178, 8}));  // the shade shows through
  EXPECT_EQ(s.grid.At(78, 14), (Cell{178, 8}));
}

TEST(WindowKit, shadow_over_another_window_is_given_back_when_it_closes) {
  KitOnGrid s;
  BannerWindows windows = s.OpenBannerScreen();
  // The watch window's right edge is column 39, so its shadow takes columns 40-41 from row 16 down
  // and hits the credit window's bottom left corner at (41, 16). What is saved on opening must
  // therefore cover the shadow's cells too, not just the window's own.
  EXPECT_EQ(s.grid.At(41, 16), (Cell{192, 8}));  // the credit window's corner, darkened
  windows.watch.Close();
  EXPECT_EQ(s.grid.At(41, 16), (Cell{192, 0x1B}));
}

TEST(WindowKit, closing_every_window_leaves_the_grid_as_it_was) {
  KitOnGrid s;
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      // Gives neighbouring cells different contents, so a cell put back one place off is noticed.
      // The casts wrap at 256: column 80, row 25 gets character 585 - 512 = 73 and attribute 355 -
      // 256 = 99.
      s.grid.At(column, row) = Cell{static_cast<std::uint8_t>(column * 7 + row),
                                    static_cast<std::uint8_t>(column + row * 11)};
    }
  }
  const CellGrid before = s.grid;
  // Placed before the first window opens, so the last Close has to bring the cursor back here.
  s.console.GotoXY(17, 9);
  s.kit.InitWindows();
  WindowHandle banner = s.kit.OpenWindow(kBannerWindow);
  s.console.Write("text in the banner");
  WindowHandle credit = s.kit.OpenWindow(kCreditWindow);
  // Reaches exactly to the screen's corner: 20 + 6 - 1 = 25 and 70 + 11 - 1 = 80. Its shadow would
  // lie in columns 81-82 and row 26, so drawing, saving and restoring must all leave those cells
  // out.
  WindowHandle corner = s.kit.OpenWindow({.row = 20,
                                          .column = 70,
                                          .height = 6,
                                          .width = 11,
                                          .interior_attr = 0x0E,
                                          .frame_attr = 0x1E,
                                          .frame = FrameStyle::kDoubleAcross,
                                          .shadow = ShadowKind::kRight,
                                          .grow_from_centre = true});  // shadow off the screen
  // 41 bytes go into an interior of 9 by 4 = 36 cells, so the text has to scroll; the scrolling
  // must stay inside the window for the grid to come back unchanged.
  s.console.Write("and a line long enough to wrap and scroll");
  // Newest first: the kit ends the program if a window is closed while a later one still stands on
  // it.
  corner.Close();
  credit.Close();
  banner.Close();

  EXPECT_TRUE(SameCells(s.grid, before));
  EXPECT_EQ(s.console.text_window().left, 1);
  EXPECT_EQ(s.console.text_window().bottom, CellGrid::kRows);
  EXPECT_EQ(s.console.text_attr(), Console::kStartupAttribute);
  EXPECT_EQ(s.console.WhereX(), 17);
  EXPECT_EQ(s.console.WhereY(), 9);
  EXPECT_EQ(s.kit.open_windows(), 0);
}

TEST(WindowKit, close_returns_to_the_window_beneath_with_its_attribute_and_cursor) {
  KitOnGrid s;
  static_cast<void>(s.kit.OpenWindow(kBannerWindow));
  // Leaves the cursor at column 3 of the interior's second row, the position expected again once
  // the credit window has closed.
  s.console.Write("abc\r\nde");
  s.console.SetTextAttr(0x70);  // changed since it opened: closing the next gives its own back
  WindowHandle credit = s.kit.OpenWindow(kCreditWindow);
  s.console.Write("elsewhere");
  credit.Close();
  EXPECT_EQ(s.console.text_window().left, 7);
  EXPECT_EQ(s.console.text_window().top, 5);
  EXPECT_EQ(s.console.text_window().right, 74);
  EXPECT_EQ(s.console.text_window().bottom, 8);
  // 0x1B is the attribute the banner window was opened with, not the 0x70 in force when the credit
  // window covered it.
  EXPECT_EQ(s.console.text_attr(), 0x1B);
  EXPECT_EQ(s.console.WhereX(), 3);
  EXPECT_EQ(s.console.WhereY(), 2);
}

TEST(WindowKit, whole_screen_keeps_the_attribute_of_init_windows) {
  KitOnGrid s;
  s.console.SetTextAttr(0x1F);
  // Takes 0x1F as the attribute of the whole screen. The later change to 0x07 is not picked up, so
  // closing the last window gives 0x1F.
  s.kit.InitWindows();
  s.console.SetTextAttr(0x07);
  s.kit
      .OpenWindow({.row = 2,
                   .column = 2,
                   .height = 3,
                   .width = 3,
                   .interior_attr = 0x4E,
                   .frame_attr = 0x4E,
                   .frame = FrameStyle::kSingle})
      .Close();
  EXPECT_EQ(s.console.text_attr(), 0x1F);
}

TEST(WindowKit, close_with_no_window_open_changes_nothing) {
  KitOnGrid s;
  s.console.GotoXY(5, 5);
  // A default-made handle stands for no window; closing it must neither fail nor touch the stack.
  WindowHandle().Close();
  EXPECT_EQ(s.console.WhereX(), 5);
  EXPECT_EQ(s.console.WhereY(), 5);
  EXPECT_EQ(s.kit.open_windows(), 0);
}

// A handle whose window is gone closes nothing, also when another window stands where its window
// stood.
TEST(WindowKit, handle_of_a_window_gone_leaves_the_windows_that_stand) {
  KitOnGrid s;
  WindowHandle closed_twice = s.kit.OpenWindow(kBannerWindow);
  closed_twice.Close();
  // Both stale handles had the bottom place of the stack, which the credit window takes below. The
  // place alone cannot tell them apart, so a handle has to know its own window from a later one
  // there.
  WindowHandle taken_down = s.kit.OpenWindow(kBannerWindow);
  s.kit.InitWindows();  // the stack starts afresh over what the screen shows
  const WindowHandle standing = s.kit.OpenWindow(kCreditWindow);
  // A position away from the interior's top left, so that a stray Close that set the window up
  // again would show in the cursor.
  s.console.GotoXY(5, 2);
  const CellGrid before = s.grid;
  for (WindowHandle* gone : {&closed_twice, &taken_down}) {
    EXPECT_FALSE(gone->open());
    gone->Close();
  }
  EXPECT_TRUE(standing.open());
  EXPECT_EQ(s.kit.open_windows(), 1);
  EXPECT_EQ(s.console.text_window().left, 42);
  EXPECT_EQ(s.console.WhereX(), 5);
  EXPECT_EQ(s.console.WhereY(), 2);
  EXPECT_TRUE(SameCells(s.grid, before));
}

TEST(WindowKit, thirty_first_window_is_refused_and_changes_nothing) {
  KitOnGrid s;
  std::vector<WindowHandle> opened;
  for (int i = 0; i < WindowKit::kMaxWindows; ++i) {
    // Steps down one row and right two columns, going back to row 1 after 20 windows. The lowest
    // bottom edge is row 23 with its shadow in row 24, and the last window ends at column 59 + 10
    // - 1 = 68, so the windows and their shadows all fit on the screen.
    opened.push_back(s.kit.OpenWindow({.row = 1 + i % 20,
                                       .column = 1 + i * 2,
                                       .height = 4,
                                       .width = 10,
                                       .interior_attr = 0x1B,
                                       .frame_attr = 0x4E,
                                       .frame = FrameStyle::kSingle,
                                       .shadow = ShadowKind::kRight}));
    ASSERT_TRUE(opened.back().open()) << i;
  }
  const CellGrid before = s.grid;
  const Rect window = s.console.text_window();
  s.console.GotoXY(2, 2);
  // It would overlap windows already standing and uses an attribute none of them has, so even a
  // partly drawn window would change the grid.
  WindowHandle refused = s.kit.OpenWindow({.row = 10,
                                           .column = 10,
                                           .height = 10,
                                           .width = 10,
                                           .interior_attr = 0x70,
                                           .frame_attr = 0x70,
                                           .frame = FrameStyle::kDouble,
                                           .shadow = ShadowKind::kRight});
  EXPECT_FALSE(refused.open());
  EXPECT_EQ(s.kit.open_windows(), WindowKit::kMaxWindows);
  EXPECT_TRUE(SameCells(s.grid, before));
  EXPECT_EQ(s.console.text_window().left, window.left);
  EXPECT_EQ(s.console.text_window().top, window.top);
  // Still the thirtieth window's attribute: a refusal must be decided before the console is
  // switched over.
  EXPECT_EQ(s.console.text_attr(), 0x1B);
  EXPECT_EQ(s.console.WhereX(), 2);
  refused.Close();  // closes nothing: the thirtieth stays
  EXPECT_EQ(s.kit.open_windows(), WindowKit::kMaxWindows);
  EXPECT_TRUE(SameCells(s.grid, before));
  opened.back().Close();  // the thirtieth
  EXPECT_EQ(s.kit.open_windows(), WindowKit::kMaxWindows - 1);
}

TEST(WindowKitDeathTest, closing_a_window_under_a_standing_one_ends_the_program) {
  KitOnGrid s;
  WindowHandle banner = s.kit.OpenWindow(kBannerWindow);
  static_cast<void>(s.kit.OpenWindow(kCreditWindow));
  // The death test runs Close in a child process and matches the text against its error output, so
  // the stack in this process stays as it is.
  EXPECT_DEATH(banner.Close(), "closed before a window opened over it");
}

// The row and column are where the title's first byte should land on the screen.
struct TitleCase {
  TitlePosition position;
  int row;
  int column;
};

class WindowTitlePosition : public ::testing::TestWithParam<TitleCase> {};

// The window spans rows 5-10 and columns 10-39; the title is 5 bytes long.
TEST_P(WindowTitlePosition, writes_over_the_frame_without_moving_the_cursor) {
  const auto& [position, row, column] = GetParam();
  KitOnGrid s;
  static_cast<void>(s.kit.OpenWindow(kTitled));
  s.console.Write("ab");
  // Bell, line feed and carriage return are stored in the grid as characters of their own. Sent
  // through the console's Write, the last two would move the cursor instead of filling cells.
  s.kit.WindowTitle(position, 0x2F, "[\x07\n\r]");
  const std::array<std::uint8_t, 5> title = {'[', 7, 10, 13, ']'};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.grid.At(column + i, row), (Cell{title[i], 0x2F})) << i;
  // The cells on either side keep the frame's attribute, so the title is written without padding.
  EXPECT_EQ(s.grid.At(column - 1, row).attribute, 0x4E);
  EXPECT_EQ(s.grid.At(column + 5, row).attribute, 0x4E);
  // The cursor still stands after "ab", in column 3 of the interior's first row.
  EXPECT_EQ(s.console.WhereX(), 3);
  EXPECT_EQ(s.console.WhereY(), 1);
}

// Worked out for the 5-byte title: 10 + 15 - 2 = 23, 10 + 2 = 12 and 10 + 30 - 5 - 2 = 33. The
// last one ends at column 37, which leaves one cell of frame before the corner in column 39.
INSTANTIATE_TEST_SUITE_P(
    Positions, WindowTitlePosition,
    ::testing::Values(TitleCase{TitlePosition::kTop, 5, 23},          // 10 + 30/2 - 5/2
                      TitleCase{TitlePosition::kBottomLeft, 10, 12},  // column + 2
                      // column + width - length - 2
                      TitleCase{TitlePosition::kBottomRight, 10, 33}),
    [](const auto& info) {
      return "position_" + std::to_string(static_cast<int>(info.param.position));
    });

TEST(WindowKit, title_at_another_position_writes_nothing) {
  KitOnGrid s;
  static_cast<void>(s.kit.OpenWindow(kTitled));
  const CellGrid before = s.grid;
  for (int position : {0, 1, 3, 5, 7}) {
    // The cast lets numbers outside the three tested positions reach WindowTitle. Rows 5 and 10
    // are compared because titles go into the top and bottom frame.
    s.kit.WindowTitle(static_cast<TitlePosition>(position), 0x2F, "title");
  }
  for (int column = 1; column <= CellGrid::kColumns; ++column) {
    EXPECT_EQ(s.grid.At(column, 5), before.At(column, 5));
    EXPECT_EQ(s.grid.At(column, 10), before.At(column, 10));
  }
}

// The banner screen's lines and titles: column + width div 2 - length div 2.
TEST(WindowKit, write_centered_and_titles_start_where_the_banner_screen_shows_them) {
  KitOnGrid s;
  // Starts at column 6 and is 70 wide, so the 30-byte title begins at 6 + 35 - 15 = 26. Titles and
  // centred lines go to the newest window, so its texts must be written before the next one opens.
  static_cast<void>(s.kit.OpenWindow(kBannerWindow));
  s.kit.WindowTitle(TitlePosition::kTop, 0x1B, "[ Tarnwick Software Presents ]");
  s.kit.WriteCentered(1, " <<<<<< Check Upload/Download Ratios >>>>>> ");
  s.kit.WriteCentered(2, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ");
  s.kit.WriteCentered(4, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ");
  static_cast<void>(s.kit.OpenWindow(kCreditWindow));
  // Both halves are rounded down: 41 + 37 / 2 - 33 / 2 = 41 + 18 - 16 = 43. Row 1 is the first row
  // inside the frame, screen row 14.
  s.kit.WriteCentered(1, "File Locking Routines By: BCShare");
  static_cast<void>(s.kit.OpenWindow(kWatchAtOnce));
  s.kit.WindowTitle(TitlePosition::kTop, 0x1E, "[ Watch Window ]");
  struct Placed {
    int row, column;
    std::uint8_t attr;
    std::string_view text;
  };
  // Checked after all three windows are open, so this also shows that the later ones left the
  // earlier texts alone.
  for (const Placed& placed : {
           Placed{4, 26, 0x1B, "[ Tarnwick Software Presents ]"},
           Placed{5, 19, 0x1B, " <<<<<< Check Upload/Download Ratios >>>>>> "},
           Placed{6, 17, 0x1B, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< "},
           Placed{8, 12, 0x1B, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< "},
           Placed{14, 43, 0x4B, "File Locking Routines By: BCShare"},
           Placed{15, 14, 0x1E, "[ Watch Window ]"},
       }) {
    // Text takes the row first, At the column first.
    EXPECT_EQ(s.Text(placed.row, placed.column, static_cast<int>(placed.text.size())), placed.text);
    EXPECT_EQ(s.grid.At(placed.column, placed.row).attribute, placed.attr) << placed.text;
  }
}

TEST(WindowKit, write_centered_is_not_clipped_and_leaves_the_cursor) {
  KitOnGrid s;
  static_cast<void>(s.kit.OpenWindow({.row = 10,
                                      .column = 30,
                                      .height = 4,
                                      .width = 10,
                                      .interior_attr = 0x1B,
                                      .frame_attr = 0x4E,
                                      .frame = FrameStyle::kSingle}));
  // Fills columns 27-42 and so runs over both sides of the frame, at columns 30 and 39.
  s.kit.WriteCentered(1, "0123456789ABCDEF");  // 16 long: starts at 30 + 5 - 8
  EXPECT_EQ(s.Text(11, 27, 16), "0123456789ABCDEF");
  EXPECT_EQ(s.grid.At(27, 11).attribute, 0x1B);
  EXPECT_EQ(s.grid.At(29, 11), (Cell{'2', 0x1B}));  // over the background left of the frame
  // The interior has just two rows, 11 and 12, so row 3 lands on the bottom frame in screen row
  // 13: the row is not clipped either.
  s.kit.WriteCentered(3, "abc");                    // odd length: 30 + 5 - 1
  EXPECT_EQ(s.Text(13, 34, 3), "abc");
  EXPECT_EQ(s.console.WhereX(), 1);
  EXPECT_EQ(s.console.WhereY(), 1);
}

TEST(WindowKit, fill_block_fills_exactly_the_block_and_leaves_console_alone) {
  KitOnGrid s;
  s.console.GotoXY(3, 4);
  s.kit.FillBlock(2, 5, 3, 4, 178, 0x17);
  // Scans the block, rows 2-4 and columns 5-8, together with a border one cell wide, so an overrun
  // on any side is seen.
  for (int row = 1; row <= 5; ++row) {
    for (int column = 4; column <= 9; ++column) {
      const bool inside = row >= 2 && row <= 4 && column >= 5 && column <= 8;
      EXPECT_EQ(s.grid.At(column, row), (inside ? Cell{178, 0x17} : Cell{}))
          << column << "," << row;
    }
  }
  s.kit.FillBlock(24, 79, 5, 5, 'x', 0x70);  // runs off the screen: only what is on it changes
  EXPECT_EQ(s.grid.At(80, 25), (Cell{'x', 0x70}));
  EXPECT_EQ(s.grid.At(79, 24), (Cell{'x', 0x70}));
  EXPECT_EQ(s.console.WhereX(), 3);
  EXPECT_EQ(s.console.WhereY(), 4);
}

struct OffScreenFill {
  const char* name;
  int row, column, rows, columns;
  int cells_filled;
};

// Blocks that reach past an edge of the screen, or hold no cells: what lies on the screen is
// filled, nothing else changes.
TEST(WindowKit, fill_block_over_the_edges_fills_only_cells_on_the_screen) {
  const OffScreenFill cases[] = {
      {"over_the_top_left_corner", -1, -2, 3, 4, 1}, {"left_of_the_screen", 3, -5, 2, 5, 0},
      {"above_the_screen", -4, 10, 4, 3, 0},         {"below_the_screen", 26, 1, 3, 80, 0},
      {"over_the_right_edge", 10, 79, 2, 9, 4},      {"no_rows", 5, 5, 0, 3, 0},
      {"rows_below_zero", 5, 5, -2, 3, 0},           {"wider_than_the_screen", 25, -10, 1, 100, 80},
  };
  for (const OffScreenFill& c : cases) {
    KitOnGrid s;
    s.kit.FillBlock(c.row, c.column, c.rows, c.columns, 'x', 0x70);
    int filled = 0;
    for (int row = 1; row <= CellGrid::kRows; ++row) {
      for (int column = 1; column <= CellGrid::kColumns; ++column) {
        const Cell& cell = s.grid.At(column, row);
        if (cell == Cell{'x', 0x70}) {
          ++filled;
          EXPECT_TRUE(row >= c.row && row < c.row + c.rows && column >= c.column &&
                      column < c.column + c.columns)
              << c.name << ": " << column << "," << row;
        } else {
          EXPECT_EQ(cell, Cell{}) << c.name << ": " << column << "," << row;
        }
      }
    }
    EXPECT_EQ(filled, c.cells_filled) << c.name;
  }
}

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
};

// Lets a failed comparison print the boxes as coordinates.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "[" << box.left << "," << box.top << " - " << box.right << "," << box.bottom << "]";
}

// The box the grid shows in the frame attribute: where its two corners are, checked to be a whole
// frame around a blank interior.
Box BoxOnGrid(const CellGrid& grid, std::uint8_t frame_attr, std::uint8_t interior_attr) {
  // Without corners on the grid the box stays all zeros and the loops below do not run, so the
  // caller's comparison fails.
  Box box{0, 0, 0, 0};
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      const Cell& cell = grid.At(column, row);
      // 213 is the top left and 190 the bottom right corner of the frame with double lines across,
      // and 205 is its horizontal line. A later match replaces an earlier one, so the grid should
      // hold a single frame in this attribute.
      if (cell == Cell{213, frame_attr}) box.left = column, box.top = row;
      if (cell == Cell{190, frame_attr}) box.right = column, box.bottom = row;
    }
  }
  for (int column = box.left + 1; column < box.right; ++column) {
    EXPECT_EQ(grid.At(column, box.top), (Cell{205, frame_attr}));
    EXPECT_EQ(grid.At(column, box.bottom), (Cell{205, frame_attr}));
    for (int row = box.top + 1; row < box.bottom; ++row) {
      EXPECT_EQ(grid.At(column, row), (Cell{' ', interior_attr}));
    }
  }
  return box;
}

TEST(WindowKit, watch_window_grows_from_its_centre_in_paused_steps) {
  KitOnGrid s;
  s.kit.FillBlock(1, 1, 25, 80, 178, 7);
  std::vector<Box> boxes;
  std::vector<int> presents;
  // Runs inside OpenWindow at each pause, when the step just drawn is on the grid and the next has
  // not begun.
  s.clock.on_sleep = [&](long long) {
    boxes.push_back(BoxOnGrid(s.grid, 0x1E, 0x0E));
    presents.push_back(s.presenter.presents);
    EXPECT_EQ(s.grid.At(40, 16), (Cell{178, 7})) << "no shadow while growing";
  };
  WindowHandle watch = s.kit.OpenWindow(kWatchWindow);

  // Growth starts one cell around the centre, column 5 + 35 / 2 = 22 and row 15 + 6 / 2 = 18. A
  // step then adds three columns on both sides and one row above and below, held at the final
  // edges: the top stops at 15 and the bottom at 20 while the sides go on.
  const std::vector<Box> expected = {
      {21, 17, 23, 19}, {18, 16, 26, 20}, {15, 15, 29, 20},
      {12, 15, 32, 20}, {9, 15, 35, 20},  {6, 15, 38, 20},
  };
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(s.clock.sleeps_ms(), std::vector<long long>(expected.size(), 15));
  EXPECT_EQ(presents, (std::vector<int>{1, 2, 3, 4, 5, 6}));  // each step is shown
  // The full size, columns 5-39, is drawn after the sixth pause and has no pause of its own; the
  // shadow comes with it.
  EXPECT_EQ(BoxOnGrid(s.grid, 0x1E, 0x0E), (Box{5, 15, 39, 20}));
  EXPECT_EQ(s.grid.At(40, 16), (Cell{178, 8}));
  EXPECT_EQ(s.grid.At(7, 21), (Cell{178, 8}));
  watch.Close();
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(s.grid.At(column, row), (Cell{178, 7})) << column << "," << row;
    }
  }
}

TEST(WindowKit, window_without_growth_is_drawn_without_pause) {
  KitOnGrid s;
  static_cast<void>(s.kit.OpenWindow(kWatchAtOnce));
  EXPECT_TRUE(s.clock.sleeps_ms().empty());
}

}  // namespace
}  // namespace velbor::test
