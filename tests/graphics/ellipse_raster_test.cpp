// Ellipse outlines and fills, and the aspect of circles in each mode.
#include "graphics/ellipse_raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/graph.hpp"
#include "graphics/recording_display.hpp"

namespace velbor {
namespace {

constexpr int kCx = 100;
constexpr int kCy = 80;
constexpr std::uint8_t kInk = 5;

struct Radii {
  int x;
  int y;
};

// Every pair of radii the checks below run over, from points and lines to flat and tall ellipses.
std::vector<Radii> AllRadii() {
  // Around (100,80) the largest radii, 90 and 75, reach columns 10 to 190 and rows 5 to 155. The
  // 200 x 160 frames therefore hold each shape whole, and mirrored pixels stay on the screen.
  std::vector<Radii> radii;
  for (const int x : {0, 1, 2, 3, 7, 10, 25, 50, 69, 75, 90}) {
    for (const int y : {0, 1, 2, 5, 10, 25, 69, 75}) radii.push_back({x, y});
  }
  return radii;
}

TEST(EllipseOutlineTest, reaches_the_radii_is_symmetric_and_stays_on_the_curve) {
  for (const Radii r : AllRadii()) {
    SCOPED_TRACE(std::to_string(r.x) + " x " + std::to_string(r.y));
    FrameBuffer frame(200, 160);
    RasterEllipseOutline(frame, kCx, kCy, r.x, r.y, kInk, 1);
    // The four ends of the axes must be lit. With a radius of 0 two of them fall on the same
    // pixel.
    for (const auto& [x, y] : {std::pair{kCx + r.x, kCy}, std::pair{kCx - r.x, kCy},
                               std::pair{kCx, kCy + r.y}, std::pair{kCx, kCy - r.y}}) {
      EXPECT_EQ(frame.At(x, y), kInk) << x << "," << y;
    }
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        if (frame.At(x, y) == 0) continue;
        const int dx = x - kCx;
        const int dy = y - kCy;
        // Since the whole frame is scanned, a pixel missing on one side is found from its lit
        // partner on the other.
        ASSERT_EQ(frame.At(kCx - dx, y), kInk);
        ASSERT_EQ(frame.At(x, kCy - dy), kInk);
        ASSERT_LE(std::abs(dx), r.x);
        ASSERT_LE(std::abs(dy), r.y);
        // A radius of 0 would divide by zero below, so points and straight lines are held by the
        // extent checks above alone.
        if (r.x > 0 && r.y > 0) {
          // Within about a pixel of the true curve, measured along the smaller radius.
          const double level = std::hypot(double(dx) / r.x, double(dy) / r.y);
          // level is 1 on the curve itself. With radii 50 x 10, a pixel at dx 0, dy 8 has level
          // 0.8 and is 0.2 * 10 = 2 pixels off, which fails.
          ASSERT_LE(std::abs(level - 1) * std::min(r.x, r.y), 1.0) << x << "," << y;
        }
      }
    }
  }
}

TEST(EllipseOutlineTest, is_closed) {
  for (const Radii r : AllRadii()) {
    SCOPED_TRACE(std::to_string(r.x) + " x " + std::to_string(r.y));
    FrameBuffer frame(200, 160);
    RasterEllipseOutline(frame, kCx, kCy, r.x, r.y, kInk, 1);
    // Each outline pixel has an outline neighbour, and walking them reaches every one.
    std::vector<std::pair<int, int>> pending{{kCx + r.x, kCy}};
    FrameBuffer seen(200, 160);
    // Pixels are marked when they are queued, not when they are taken out. Otherwise one seen from
    // two neighbours would be queued twice and reached would count it twice.
    seen.Plot(kCx + r.x, kCy, 1);
    int reached = 0;
    while (!pending.empty()) {
      const auto [x, y] = pending.back();
      pending.pop_back();
      ++reached;
      // The 3 x 3 block counts diagonal neighbours as joined. It includes the pixel itself, which
      // is already marked and so is skipped.
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          if (frame.At(nx, ny) == kInk && seen.At(nx, ny) == 0) {
            seen.Plot(nx, ny, 1);
            pending.push_back({nx, ny});
          }
        }
      }
    }
    // A gap that cut off part of the outline would leave lit pixels the walk did not count, making
    // reached smaller than lit.
    int lit = 0;
    for (const auto pixel : frame.pixels()) lit += pixel == kInk;
    EXPECT_EQ(reached, lit);
  }
}

// Thickness 3 puts one pixel on either side of the curve: columns 39 to 41 from the centre on the
// flat axis and rows 29 to 31 on the upright one. The neighbours at 38 and 42 show that it is
// neither wider nor shifted.
TEST(EllipseOutlineTest, thick_outline_widens_across_the_curve) {
  FrameBuffer frame(200, 160);
  RasterEllipseOutline(frame, kCx, kCy, 40, 30, kInk, 3);
  for (const int dx : {39, 40, 41}) EXPECT_EQ(frame.At(kCx + dx, kCy), kInk) << dx;
  for (const int dy : {29, 30, 31}) EXPECT_EQ(frame.At(kCx, kCy - dy), kInk) << dy;
  EXPECT_EQ(frame.At(kCx + 42, kCy), 0);
  EXPECT_EQ(frame.At(kCx + 38, kCy), 0);
  EXPECT_EQ(frame.At(kCx, kCy - 32), 0);
}

TEST(EllipseFillTest, covers_the_outline_and_all_inside_it_with_the_screen_pattern) {
  const FillStyle fill{BuiltInFillPattern(8), 4};
  for (const Radii r : AllRadii()) {
    SCOPED_TRACE(std::to_string(r.x) + " x " + std::to_string(r.y));
    FrameBuffer outline(200, 160);
    RasterEllipseOutline(outline, kCx, kCy, r.x, r.y, kInk, 1);
    FrameBuffer filled(200, 160);
    // Colour 1 in the solid pattern shows the filled shape without holes, so the extent is tested
    // apart from the pattern.
    RasterEllipseFill(filled, kCx, kCy, r.x, r.y, FillStyle{BuiltInFillPattern(1), 1});
    FrameBuffer patterned(200, 160);
    RasterEllipseFill(patterned, kCx, kCy, r.x, r.y, fill);
    for (int y = 0; y < 160; ++y) {
      // The filled run of each row spans exactly from its leftmost to its rightmost outline pixel.
      int left = 1000;
      int right = -1000;
      for (int x = 0; x < 200; ++x) {
        if (outline.At(x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= left && x <= right;
        ASSERT_EQ(filled.At(x, y), inside ? 1 : 0) << x << "," << y;
        // The pattern is looked up by screen position, not by distance from the centre, so
        // ellipses in different places would share one continuous pattern.
        ASSERT_EQ(patterned.At(x, y), inside ? fill.ColourAt(x, y) : 0) << x << "," << y;
      }
    }
  }
}

// The horizontal radius stays 40 in each mode while the vertical one is scaled, for example to 16
// in the 640 x 200 CGA mode. The pixel at the expected radius must be lit and the one above it
// blank, which pins the rounding.
TEST(CircleTest, vertical_radius_follows_the_modes_aspect) {
  struct Case {
    DisplayKind display;
    int vertical_radius;
  };
  for (const Case c : {Case{DisplayKind::kEga, 31}, Case{DisplayKind::kVga, 40},
                       Case{DisplayKind::kCga, 16}, Case{DisplayKind::kHercules, 25}}) {
    test::RecordingDisplay display(c.display);
    CellGrid text_screen;
    Graph graph(display, text_screen);
    for (const BgiDriver image : kBgiDrivers) graph.RegisterBGIdriver(image);
    int driver = 0;
    int mode = 0;
    graph.InitGraph(driver, mode, "");
    // Colour 1 exists in the two-colour modes as well as in the 16-colour ones, so one expected
    // value serves all four displays.
    graph.SetColor(1);
    graph.Circle(100, 100, 40);
    const FrameBuffer& frame = graph.frame_buffer();
    EXPECT_EQ(frame.At(100, 100 - c.vertical_radius), 1) << c.vertical_radius;
    EXPECT_EQ(frame.At(100, 100 - c.vertical_radius - 1), 0) << c.vertical_radius;
    EXPECT_EQ(frame.At(100, 100 + c.vertical_radius), 1) << c.vertical_radius;
    EXPECT_EQ(frame.At(60, 100), 1);
    EXPECT_EQ(frame.At(140, 100), 1);
    EXPECT_EQ(frame.At(59, 100), 0);
  }
}

TEST(FillEllipseTest, fills_with_the_fill_style_then_outlines_in_the_drawing_colour) {
  test::RecordingDisplay display(DisplayKind::kEga);
  CellGrid text_screen;
  Graph graph(display, text_screen);
  graph.RegisterBGIdriver(BgiDriver::kEgaVga);
  int driver = 0;
  int mode = 0;
  graph.InitGraph(driver, mode, "");
  graph.SetColor(5);
  // The fill reaches the outline's own pixels, so the outline has to be drawn last: row 61 shows
  // fill colour 2 and row 60, the edge, shows 5.
  graph.SetFillStyle(1, 2);
  graph.FillEllipse(100, 100, 40, 40);  // radii used as given, no aspect
  const FrameBuffer& frame = graph.frame_buffer();
  EXPECT_EQ(frame.At(100, 100), 2);
  EXPECT_EQ(frame.At(100, 61), 2);
  EXPECT_EQ(frame.At(100, 60), 5);
  EXPECT_EQ(frame.At(140, 100), 5);
  EXPECT_EQ(frame.At(100, 59), 0);
  EXPECT_EQ(frame.At(141, 100), 0);
}

// Both shapes run far off a 20 x 10 screen. Its corners are about 21 pixels apart, so the radius
// 30 fill covers both of them, while the outline around (19,9) passes wholly outside and leaves
// the fill as it was.
TEST(EllipseRasterTest, clips_at_the_screen_edges) {
  FrameBuffer frame(20, 10);
  RasterEllipseFill(frame, 0, 0, 30, 30, FillStyle{BuiltInFillPattern(1), 3});
  RasterEllipseOutline(frame, 19, 9, 30, 30, kInk, 3);
  EXPECT_EQ(frame.At(0, 0), 3);
  EXPECT_EQ(frame.At(19, 9), 3);
}

}  // namespace
}  // namespace velbor
