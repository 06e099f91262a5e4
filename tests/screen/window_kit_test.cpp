#include "screen/window_kit.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "screen_fixture.hpp"

namespace velbor::test {
namespace {

static_assert(ColorAttr(11, 1) == 0x1B);
static_assert(ColorAttr(14, 4) == 0x4E);
static_assert(ColorAttr(14 + 16, 4) == 0xCE);  // bit 4 of the foreground: blink
static_assert(ColorAttr(31, 15) == 0xFF);      // only the low bits of each count
static_assert(ColorAttr(32 + 7, 8 + 1) == 0x17);

// The checker's three windows as its banner screen opens them, and one for the title tests (rows
// 5-10, columns 10-39).
constexpr WindowSpec kBanner{.row = 4,
                             .column = 6,
                             .height = 6,
                             .width = 70,
                             .interior_attr = 0x1B,
                             .frame_attr = 0x4E,
                             .frame = FrameStyle::kDouble,
                             .shadow = ShadowKind::kRight};
constexpr WindowSpec kCredit{.row = 13,
                             .column = 41,
                             .height = 4,
                             .width = 37,
                             .interior_attr = 0x4B,
                             .frame_attr = 0x1B,
                             .frame = FrameStyle::kSingle,
                             .shadow = ShadowKind::kRight};
constexpr WindowSpec kWatchAtOnce{.row = 15,
                                  .column = 5,
                                  .height = 6,
                                  .width = 35,
                                  .interior_attr = 0x0E,
                                  .frame_attr = 0x1E,
                                  .frame = FrameStyle::kDoubleAcross,
                                  .shadow = ShadowKind::kRight};
constexpr WindowSpec kWatch = [] {
  WindowSpec spec = kWatchAtOnce;
  spec.grow_from_centre = true;
  return spec;
}();
constexpr WindowSpec kTitled{.row = 5,
                             .column = 10,
                             .height = 6,
                             .width = 30,
                             .interior_attr = 0x1B,
                             .frame_attr = 0x4E,
                             .frame = FrameStyle::kDouble,
                             .shadow = ShadowKind::kRight};

struct KitOnGrid : ConsoleOnGrid {
  WindowKit kit{console};

  // The checker's banner screen up to and including the watch window.
  void OpenBannerScreen() {
    kit.InitWindows();
    console.ClrScr();
    kit.FillBlock(1, 1, 25, 80, 178, 7);
    kit.OpenWindow(kBanner);
    kit.OpenWindow(kCredit);
    kit.OpenWindow(kWatch);
  }
};

struct FrameCase {
  int style;
  std::array<std::uint8_t, 6> chars;  // corners TL TR BL BR, vertical, horizontal
};

class WindowFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WindowFrame, draws_corners_sides_and_a_blank_interior) {
  const auto& [style, chars] = GetParam();
  KitOnGrid s;
  ASSERT_TRUE(s.kit.OpenWindow({.row = 3,
                                .column = 10,
                                .height = 5,
                                .width = 12,
                                .interior_attr = 0x1B,
                                .frame_attr = 0x4E,
                                .frame = static_cast<FrameStyle>(style)}));
  const auto at = [&](int column, int row) { return s.grid.At(column, row); };
  EXPECT_EQ(at(10, 3), (Cell{chars[0], 0x4E}));
  EXPECT_EQ(at(21, 3), (Cell{chars[1], 0x4E}));
  EXPECT_EQ(at(10, 7), (Cell{chars[2], 0x4E}));
  EXPECT_EQ(at(21, 7), (Cell{chars[3], 0x4E}));
  for (int row = 4; row <= 6; ++row) {
    EXPECT_EQ(at(10, row), (Cell{chars[4], 0x4E}));
    EXPECT_EQ(at(21, row), (Cell{chars[4], 0x4E}));
    for (int column = 11; column <= 20; ++column) EXPECT_EQ(at(column, row), (Cell{' ', 0x1B}));
  }
  for (int column = 11; column <= 20; ++column) {
    EXPECT_EQ(at(column, 3), (Cell{chars[5], 0x4E}));
    EXPECT_EQ(at(column, 7), (Cell{chars[5], 0x4E}));
  }
  // Shadow kind 0: nothing around the window changes.
  EXPECT_EQ(at(22, 4), Cell{});
  EXPECT_EQ(at(12, 8), Cell{});
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowFrame,
                         ::testing::Values(FrameCase{1, {218, 191, 192, 217, 179, 196}},
                                           FrameCase{2, {201, 187, 200, 188, 186, 205}},
                                           FrameCase{3, {213, 184, 212, 190, 179, 205}},
                                           FrameCase{0, {' ', ' ', ' ', ' ', ' ', ' '}},
                                           FrameCase{9, {' ', ' ', ' ', ' ', ' ', ' '}}),
                         [](const auto& info) {
                           return "style_" + std::to_string(info.param.style);
                         });

TEST(WindowKit, open_makes_the_interior_the_console_window_in_its_attribute) {
  KitOnGrid s;
  s.OpenBannerScreen();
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
  s.OpenBannerScreen();
  struct Shadow {
    int right_from, rows_from, rows_to, below_row, below_from, below_to;
  };
  for (const Shadow& shadow : {Shadow{76, 5, 9, 10, 8, 77}, Shadow{78, 14, 16, 17, 43, 79},
                               Shadow{40, 16, 20, 21, 7, 41}}) {
    for (int row = shadow.rows_from; row <= shadow.rows_to; ++row) {
      for (int column : {shadow.right_from, shadow.right_from + 1}) {
        EXPECT_EQ(s.grid.At(column, row).attribute, 8) << column << "," << row;
      }
    }
    for (int column = shadow.below_from; column <= shadow.below_to; ++column) {
      EXPECT_EQ(s.grid.At(column, shadow.below_row).attribute, 8) << column;
    }
    EXPECT_NE(s.grid.At(shadow.right_from + 2, shadow.rows_from).attribute, 8);
    EXPECT_NE(s.grid.At(shadow.below_from - 1, shadow.below_row).attribute, 8);
    EXPECT_NE(s.grid.At(shadow.right_from, shadow.rows_from - 1).attribute, 8);
  }
  EXPECT_EQ(s.grid.At(76, 10), (Cell{178, 8}));  // the shade shows through
  EXPECT_EQ(s.grid.At(78, 14), (Cell{178, 8}));
}

TEST(WindowKit, shadow_over_another_window_is_given_back_when_it_closes) {
  KitOnGrid s;
  s.OpenBannerScreen();
  EXPECT_EQ(s.grid.At(41, 16), (Cell{192, 8}));  // the credit window's corner, darkened
  s.kit.CloseWindow();
  EXPECT_EQ(s.grid.At(41, 16), (Cell{192, 0x1B}));
}

TEST(WindowKit, closing_every_window_leaves_the_grid_as_it_was) {
  KitOnGrid s;
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      s.grid.At(column, row) = Cell{static_cast<std::uint8_t>(column * 7 + row),
                                    static_cast<std::uint8_t>(column + row * 11)};
    }
  }
  const CellGrid before = s.grid;
  s.console.GotoXY(17, 9);
  s.kit.InitWindows();
  s.kit.OpenWindow(kBanner);
  s.console.Write("text in the banner");
  s.kit.OpenWindow(kCredit);
  s.kit.OpenWindow({.row = 20,
                    .column = 70,
                    .height = 6,
                    .width = 11,
                    .interior_attr = 0x0E,
                    .frame_attr = 0x1E,
                    .frame = FrameStyle::kDoubleAcross,
                    .shadow = ShadowKind::kRight,
                    .grow_from_centre = true});  // shadow off the screen
  s.console.Write("and a line long enough to wrap and scroll");
  for (int i = 0; i < 3; ++i) s.kit.CloseWindow();

  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(s.grid.At(column, row), before.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(s.console.text_window().left, 1);
  EXPECT_EQ(s.console.text_window().bottom, CellGrid::kRows);
  EXPECT_EQ(s.console.text_attr(), Console::kStartupAttribute);
  EXPECT_EQ(s.console.WhereX(), 17);
  EXPECT_EQ(s.console.WhereY(), 9);
  EXPECT_EQ(s.kit.open_windows(), 0);
}

TEST(WindowKit, close_returns_to_the_window_beneath_with_its_attribute_and_cursor) {
  KitOnGrid s;
  s.kit.OpenWindow(kBanner);
  s.console.Write("abc\r\nde");
  s.console.SetTextAttr(0x70);  // changed since it opened: closing the next gives its own back
  s.kit.OpenWindow(kCredit);
  s.console.Write("elsewhere");
  s.kit.CloseWindow();
  EXPECT_EQ(s.console.text_window().left, 7);
  EXPECT_EQ(s.console.text_window().top, 5);
  EXPECT_EQ(s.console.text_window().right, 74);
  EXPECT_EQ(s.console.text_window().bottom, 8);
  EXPECT_EQ(s.console.text_attr(), 0x1B);
  EXPECT_EQ(s.console.WhereX(), 3);
  EXPECT_EQ(s.console.WhereY(), 2);
}

TEST(WindowKit, whole_screen_keeps_the_attribute_of_init_windows) {
  KitOnGrid s;
  s.console.SetTextAttr(0x1F);
  s.kit.InitWindows();
  s.console.SetTextAttr(0x07);
  s.kit.OpenWindow({.row = 2,
                    .column = 2,
                    .height = 3,
                    .width = 3,
                    .interior_attr = 0x4E,
                    .frame_attr = 0x4E,
                    .frame = FrameStyle::kSingle});
  s.kit.CloseWindow();
  EXPECT_EQ(s.console.text_attr(), 0x1F);
}

TEST(WindowKit, close_with_no_window_open_changes_nothing) {
  KitOnGrid s;
  s.console.GotoXY(5, 5);
  s.kit.CloseWindow();
  EXPECT_EQ(s.console.WhereX(), 5);
  EXPECT_EQ(s.console.WhereY(), 5);
  EXPECT_EQ(s.kit.open_windows(), 0);
}

TEST(WindowKit, thirty_first_window_is_refused_and_changes_nothing) {
  KitOnGrid s;
  for (int i = 0; i < WindowKit::kMaxWindows; ++i) {
    ASSERT_TRUE(s.kit.OpenWindow({.row = 1 + i % 20,
                                  .column = 1 + i * 2,
                                  .height = 4,
                                  .width = 10,
                                  .interior_attr = 0x1B,
                                  .frame_attr = 0x4E,
                                  .frame = FrameStyle::kSingle,
                                  .shadow = ShadowKind::kRight}))
        << i;
  }
  const CellGrid before = s.grid;
  const Rect window = s.console.text_window();
  s.console.GotoXY(2, 2);
  EXPECT_FALSE(s.kit.OpenWindow({.row = 10,
                                 .column = 10,
                                 .height = 10,
                                 .width = 10,
                                 .interior_attr = 0x70,
                                 .frame_attr = 0x70,
                                 .frame = FrameStyle::kDouble,
                                 .shadow = ShadowKind::kRight}));
  EXPECT_EQ(s.kit.open_windows(), WindowKit::kMaxWindows);
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(s.grid.At(column, row), before.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(s.console.text_window().left, window.left);
  EXPECT_EQ(s.console.text_window().top, window.top);
  EXPECT_EQ(s.console.text_attr(), 0x1B);
  EXPECT_EQ(s.console.WhereX(), 2);
  s.kit.CloseWindow();  // the thirtieth
  EXPECT_EQ(s.kit.open_windows(), WindowKit::kMaxWindows - 1);
}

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
  s.kit.OpenWindow(kTitled);
  s.console.Write("ab");
  s.kit.WindowTitle(position, 0x2F, "[\x07\n\r]");
  const std::array<std::uint8_t, 5> title = {'[', 7, 10, 13, ']'};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.grid.At(column + i, row), (Cell{title[i], 0x2F})) << i;
  EXPECT_EQ(s.grid.At(column - 1, row).attribute, 0x4E);
  EXPECT_EQ(s.grid.At(column + 5, row).attribute, 0x4E);
  EXPECT_EQ(s.console.WhereX(), 3);
  EXPECT_EQ(s.console.WhereY(), 1);
}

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
  s.kit.OpenWindow(kTitled);
  const CellGrid before = s.grid;
  for (int position : {0, 1, 3, 5, 7}) {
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
  s.kit.OpenWindow(kBanner);
  s.kit.WindowTitle(TitlePosition::kTop, 0x1B, "[ Tarnwick Software Presents ]");
  s.kit.WriteCentered(1, " <<<<<< Check Upload/Download Ratios >>>>>> ");
  s.kit.WriteCentered(2, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ");
  s.kit.WriteCentered(4, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ");
  s.kit.OpenWindow(kCredit);
  s.kit.WriteCentered(1, "File Locking Routines By: BCShare");
  s.kit.OpenWindow(kWatchAtOnce);
  s.kit.WindowTitle(TitlePosition::kTop, 0x1E, "[ Watch Window ]");
  struct Placed {
    int row, column;
    std::uint8_t attr;
    std::string_view text;
  };
  for (const Placed& placed : {
           Placed{4, 26, 0x1B, "[ Tarnwick Software Presents ]"},
           Placed{5, 19, 0x1B, " <<<<<< Check Upload/Download Ratios >>>>>> "},
           Placed{6, 17, 0x1B, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< "},
           Placed{8, 12, 0x1B, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< "},
           Placed{14, 43, 0x4B, "File Locking Routines By: BCShare"},
           Placed{15, 14, 0x1E, "[ Watch Window ]"},
       }) {
    EXPECT_EQ(s.Text(placed.row, placed.column, static_cast<int>(placed.text.size())), placed.text);
    EXPECT_EQ(s.grid.At(placed.column, placed.row).attribute, placed.attr) << placed.text;
  }
}

TEST(WindowKit, write_centered_is_not_clipped_and_leaves_the_cursor) {
  KitOnGrid s;
  s.kit.OpenWindow({.row = 10,
                    .column = 30,
                    .height = 4,
                    .width = 10,
                    .interior_attr = 0x1B,
                    .frame_attr = 0x4E,
                    .frame = FrameStyle::kSingle});
  s.kit.WriteCentered(1, "0123456789ABCDEF");  // 16 long: starts at 30 + 5 - 8
  EXPECT_EQ(s.Text(11, 27, 16), "0123456789ABCDEF");
  EXPECT_EQ(s.grid.At(27, 11).attribute, 0x1B);
  EXPECT_EQ(s.grid.At(29, 11), (Cell{'2', 0x1B}));  // over the background left of the frame
  s.kit.WriteCentered(3, "abc");                    // odd length: 30 + 5 - 1
  EXPECT_EQ(s.Text(13, 34, 3), "abc");
  EXPECT_EQ(s.console.WhereX(), 1);
  EXPECT_EQ(s.console.WhereY(), 1);
}

TEST(WindowKit, fill_block_fills_exactly_the_block_and_leaves_console_alone) {
  KitOnGrid s;
  s.console.GotoXY(3, 4);
  s.kit.FillBlock(2, 5, 3, 4, 178, 0x17);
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

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "[" << box.left << "," << box.top << " - " << box.right << "," << box.bottom << "]";
}

// The box the grid shows in the frame attribute: where its two corners are, checked to be a whole
// frame around a blank interior.
Box BoxOnGrid(const CellGrid& grid, std::uint8_t frame_attr, std::uint8_t interior_attr) {
  Box box{0, 0, 0, 0};
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      const Cell& cell = grid.At(column, row);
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
  s.clock.on_sleep = [&](long long) {
    boxes.push_back(BoxOnGrid(s.grid, 0x1E, 0x0E));
    presents.push_back(s.presenter.presents);
    EXPECT_EQ(s.grid.At(40, 16), (Cell{178, 7})) << "no shadow while growing";
  };
  s.kit.OpenWindow(kWatch);

  const std::vector<Box> expected = {
      {21, 17, 23, 19}, {18, 16, 26, 20}, {15, 15, 29, 20},
      {12, 15, 32, 20}, {9, 15, 35, 20},  {6, 15, 38, 20},
  };
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(s.clock.sleeps_ms(), std::vector<long long>(expected.size(), 15));
  EXPECT_EQ(presents, (std::vector<int>{1, 2, 3, 4, 5, 6}));  // each step is shown
  EXPECT_EQ(BoxOnGrid(s.grid, 0x1E, 0x0E), (Box{5, 15, 39, 20}));
  EXPECT_EQ(s.grid.At(40, 16), (Cell{178, 8}));
  EXPECT_EQ(s.grid.At(7, 21), (Cell{178, 8}));
  s.kit.CloseWindow();
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(s.grid.At(column, row), (Cell{178, 7})) << column << "," << row;
    }
  }
}

TEST(WindowKit, window_without_growth_is_drawn_without_pause) {
  KitOnGrid s;
  s.kit.OpenWindow(kWatchAtOnce);
  EXPECT_TRUE(s.clock.sleeps_ms().empty());
}

}  // namespace
}  // namespace velbor::test
