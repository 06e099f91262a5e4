// Lines: end points, patterns stepped from the first end point, thickness, clipping; rectangles.
#include "graphics/line_raster.hpp"

#include <gtest/gtest.h>

#include "graphics/graph.hpp"
#include "graphics/picture.hpp"
#include "graphics/recording_display.hpp"
#include "support/case_name.hpp"

namespace velbor {
namespace {

using test::Picture;
using Rows = std::vector<std::string>;

// The end points are kept in drawing order, since the pen's pattern starts at (x1, y1) and
// swapping them can change the picture. The picture is the whole frame, so a stray pixel anywhere
// fails the case.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  LinePen pen;
  Rows picture;  // on a 10 x 5 frame
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, draws_the_expected_pixels) {
  const LineCase& line = GetParam();
  FrameBuffer frame(10, 5);
  RasterLine(frame, line.x1, line.y1, line.x2, line.y2, line.pen);
  EXPECT_EQ(Picture(frame), line.picture);
}

// Pattern bits are read from bit 15 down, one a step. 0xCCCC is two pixels on and two off; 0xFC78
// is six on, three off, four on, three off. The other two numbers are the thickness and the
// colour.
constexpr LinePen kSolid{0xFFFF, 1, 9};
constexpr LinePen kDotted{0xCCCC, 1, 9};
constexpr LinePen kCentre{0xFC78, 1, 9};
constexpr LinePen kThickDotted{0xCCCC, 3, 9};

// With the steep line, x is 2.5 at row 1 and 3.5 at row 3, and both halves stay in the column
// nearer the first end point. From x = -2, steps 0 and 1 are lit but off the frame, and steps 2
// and 3 are gaps, so the first visible pixel is x = 2. The last case loses its row -1 and keeps
// rows 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{"horizontal_includes_both_ends",
                 1,
                 0,
                 8,
                 0,
                 kSolid,
                 {".99999999.", "..........", "..........", "..........", ".........."}},
        LineCase{"steep_line_one_pixel_a_row",
                 2,
                 0,
                 4,
                 4,
                 kSolid,
                 {"..9.......", "..9.......", "...9......", "...9......", "....9....."}},
        LineCase{"single_point",
                 3,
                 2,
                 3,
                 2,
                 kSolid,
                 {"..........", "..........", "...9......", "..........", ".........."}},
        LineCase{"dotted_starts_with_bit_15",
                 0,
                 0,
                 6,
                 0,
                 kDotted,
                 {"99..99....", "..........", "..........", "..........", ".........."}},
        LineCase{"dotted_runs_from_the_first_end_point",
                 6,
                 0,
                 0,
                 0,
                 kDotted,
                 {".99..99...", "..........", "..........", "..........", ".........."}},
        LineCase{"centre_line_pattern",
                 0,
                 1,
                 9,
                 1,
                 kCentre,
                 {"..........", "999999...9", "..........", "..........", ".........."}},
        LineCase{"pattern_keeps_its_phase_off_the_screen",
                 -2,
                 0,
                 5,
                 0,
                 kDotted,
                 {"..99......", "..........", "..........", "..........", ".........."}},
        LineCase{"thick_flat_line_is_three_rows",
                 1,
                 2,
                 8,
                 2,
                 kThickDotted,
                 {"..........", ".99..99...", ".99..99...", ".99..99...", ".........."}},
        LineCase{"thick_steep_line_is_three_columns",
                 4,
                 0,
                 4,
                 4,
                 kThickDotted,
                 {"...999....", "...999....", "..........", "..........", "...999...."}},
        LineCase{"thick_line_clipped_at_the_edge",
                 0,
                 0,
                 9,
                 0,
                 LinePen{0xFFFF, 3, 9},
                 {"9999999999", "9999999999", "..........", "..........", ".........."}}),
    test::CaseName());

// The pattern restarts at each corner: down the right side from (5, 0), rows 0 and 1 are lit and
// rows 2 and 3 are gaps. A gap leaves the pixel alone, so (5, 3) is lit by the bottom side, and
// (0, 0) stays lit from the top side although the left side ends there in a gap.
TEST(RectangleTest, draws_top_right_bottom_left_each_from_the_last_corner) {
  test::RecordingDisplay display(DisplayKind::kVga);
  CellGrid text_screen;
  Graph graph(display, text_screen);
  graph.RegisterBGIdriver(BgiDriver::kEgaVga);
  int driver = 0;
  int mode = 0;
  graph.InitGraph(driver, mode, "");
  graph.SetColor(9);
  graph.SetLineStyle(1, 0, 1);
  graph.Rectangle(5, 3, 0, 0);  // corners in either order
  // The crop keeps one row and one column beyond the rectangle, so a side drawn too long would
  // still show.
  Rows picture = Picture(graph.frame_buffer());
  picture.resize(5);
  for (auto& row : picture) row.resize(7);
  EXPECT_EQ(picture, (Rows{
                         "99..99.",
                         ".....9.",
                         "9......",
                         "99..99.",
                         ".......",
                     }));
}

}  // namespace
}  // namespace velbor
