// Flood fill: the area up to the border colour, painted with the pattern laid on the screen.
#include "graphics/flood_fill.hpp"

#include <gtest/gtest.h>

#include "graphics/line_raster.hpp"
#include "graphics/picture.hpp"

namespace velbor {
namespace {

using test::Picture;
using Rows = std::vector<std::string>;

// Pattern 1 has all bits set, so each filled pixel shows as 4 in the pictures below.
const FillStyle kSolidRed{BuiltInFillPattern(1), 4};

// The inside is columns 2 to 5 of rows 2 and 3. At least one blank column or row is left on each
// side, so a fill can travel right round the box.
FrameBuffer Boxed() {  // a white box from (1,1) to (6,4) on a 9 x 6 screen
  FrameBuffer frame(9, 6);
  for (int x = 1; x <= 6; ++x) {
    frame.Plot(x, 1, 15);
    frame.Plot(x, 4, 15);
  }
  for (int y = 1; y <= 4; ++y) {
    frame.Plot(1, y, 15);
    frame.Plot(6, y, 15);
  }
  return frame;
}

TEST(FloodFillTest, fills_inside_the_border_only) {
  FrameBuffer frame = Boxed();
  frame.Plot(3, 2, 2);  // other colours inside are painted over
  // Only colour 15 stops the fill. The pixel of colour 2 is neither a border nor a reason to leave
  // a hole.
  FloodFillArea(frame, 2, 2, 15, kSolidRed);
  EXPECT_EQ(Picture(frame), (Rows{
                                ".........",
                                ".FFFFFF..",
                                ".F4444F..",
                                ".F4444F..",
                                ".FFFFFF..",
                                ".........",
                            }));
}

TEST(FloodFillTest, fills_outside_around_the_border) {
  FrameBuffer frame = Boxed();
  // The seed is the bottom right corner. The fill has to go round the box to reach column 0, and
  // the inside must stay blank.
  FloodFillArea(frame, 8, 5, 15, kSolidRed);
  EXPECT_EQ(Picture(frame), (Rows{
                                "444444444",
                                "4FFFFFF44",
                                "4F....F44",
                                "4F....F44",
                                "4FFFFFF44",
                                "444444444",
                            }));
}

TEST(FloodFillTest, seed_on_the_border_or_off_the_screen_paints_nothing) {
  // The seeds are a corner of the box, a point left of the screen, and x = 9, the first column
  // past a screen 9 wide.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{-1, 2}, std::pair{9, 0}}) {
    FrameBuffer frame = Boxed();
    FloodFillArea(frame, x, y, 15, kSolidRed);
    EXPECT_EQ(frame, Boxed()) << x << "," << y;
  }
}

TEST(FloodFillTest, does_not_leak_through_a_diagonal_border) {
  FrameBuffer frame(6, 6);
  // The line's pixels touch only at their corners, so the fill may spread sideways, up and down
  // but not diagonally. A diagonal step from (4,0) to (5,1) would slip between (5,0) and (4,1).
  RasterLine(frame, 0, 5, 5, 0, LinePen{0xFFFF, 1, 15});
  FloodFillArea(frame, 0, 0, 15, kSolidRed);
  EXPECT_EQ(Picture(frame), (Rows{
                                "44444F",
                                "4444F.",
                                "444F..",
                                "44F...",
                                "4F....",
                                "F.....",
                            }));
}

TEST(FloodFillTest, pattern_in_the_border_colour_neither_stops_nor_leaks) {
  // The fill colour is the border colour: painted pattern pixels look like border, and a fill
  // that paints as it searches would be cut off by them or run over pixels already done.
  FrameBuffer frame(16, 16);
  for (int i = 0; i < 16; ++i) {
    frame.Plot(i, 0, 15);
    frame.Plot(i, 15, 15);
    frame.Plot(0, i, 15);
    frame.Plot(15, i, 15);
  }
  const FillStyle hatch{BuiltInFillPattern(8), 15};
  FloodFillArea(frame, 7, 7, 15, hatch);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool border = x == 0 || y == 0 || x == 15 || y == 15;
      // Inside the border a pixel is 15 where the hatch has a bit and 0 where it has none, so a
      // part the fill missed shows up as absent hatch lines.
      ASSERT_EQ(frame.At(x, y), border ? 15 : hatch.ColourAt(x, y)) << x << "," << y;
    }
  }
}

TEST(FloodFillTest, clear_pattern_bits_are_colour_0) {
  FrameBuffer frame(8, 8);
  // The first fill turns the whole screen to colour 2. On a black screen, clear bits painted as 0
  // could not be told from clear bits left alone.
  FloodFillArea(frame, 0, 0, 15, FillStyle{BuiltInFillPattern(1), 2});
  FloodFillArea(frame, 0, 0, 15, FillStyle{BuiltInFillPattern(8), 4});
  EXPECT_EQ(Picture(frame), (Rows{
                                "4......4",
                                ".4....4.",
                                "..4..4..",
                                "...44...",
                                "...44...",
                                "..4..4..",
                                ".4....4.",
                                "4......4",
                            }));
}

TEST(FillPatternTest, rows_by_y_mod_8_and_bit_7_at_x_mod_8_0) {
  const FillPattern& hatch = BuiltInFillPattern(8);
  EXPECT_EQ(hatch, (FillPattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}));
  // Row 16 is pattern row 0, 0x81: x = 8 picks bit 7, which is set, and x = 9 picks bit 6, which
  // is clear. Row 17 is pattern row 1, 0x42, where bit 6 is set.
  EXPECT_TRUE(PatternBitAt(hatch, 8, 16));
  EXPECT_FALSE(PatternBitAt(hatch, 9, 16));
  EXPECT_TRUE(PatternBitAt(hatch, 9, 17));
  // The rows of pattern 8 read the same from both ends, so they cannot reveal a reversed bit
  // order. Pattern 10 differs between columns 0 and 7 and can.
  EXPECT_TRUE(PatternBitAt(BuiltInFillPattern(10), 0, 0));
  EXPECT_FALSE(PatternBitAt(BuiltInFillPattern(10), 7, 0));
  EXPECT_EQ(BuiltInFillPattern(0), FillPattern{});
  EXPECT_EQ(BuiltInFillPattern(1), (FillPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Starting b after a compares each pair once and no pattern with itself.
  for (int a = 0; a < kFillPatternCount; ++a) {
    for (int b = a + 1; b < kFillPatternCount; ++b) {
      EXPECT_NE(BuiltInFillPattern(a), BuiltInFillPattern(b)) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace velbor
