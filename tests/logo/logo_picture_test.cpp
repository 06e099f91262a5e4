// The logo's picture in the EGA (640 x 350) and VGA (640 x 480) modes, part by part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "logo/logo_drawing.hpp"
#include "logo/logo_frame.hpp"
#include "support/case_name.hpp"

namespace velbor {
namespace {

using test::Hatch;
using test::Pixel;
using test::TextLights;
using enum PcColour;

// The ring and the four discs share this centre.
constexpr int kCx = 315;
constexpr int kCy = 134;

// The two modes differ in screen height and in the ring's vertical radius; the horizontal radius
// is 90 in both.
struct Mode {
  const char* name;
  DisplayKind display;
  int height;
  int ring_y_radius;
  friend void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }
};

struct Segment {
  int x1, y1, x2, y2;
};
// Point order matters: the dash pattern is checked from the first end of each line. The last two
// start where the first two end and meet at (320, 350), one row below the 350-row screen.
constexpr Segment kBrownLines[] = {
    {348, 205, 633, 55}, {282, 205, 3, 55}, {633, 55, 320, 350}, {3, 55, 320, 350}};

// Projects the point on the line and clamps t to 0..1, so beyond an end the distance is taken to
// that end point. The segment must have some length, as its square is the divisor.
bool NearSegment(const Segment& s, int x, int y, double distance) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double t = std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(s.x1 + t * dx - x, s.y1 + t * dy - y) <= distance;
}

class LogoPictureTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override { frame_ = test::ShownLogo(GetParam().display); }
  std::uint8_t At(int x, int y) const { return frame_.At(x, y); }
  // The letters over the emblem: the green S drawn over the red T.
  std::optional<std::uint8_t> Letters(int x, int y) const {
    // S is asked first because it covers T where both light. The middle cells are 96 pixels wide:
    // S takes x 306 to 401 from row 105, T takes x 266 to 361 from row 80. An empty result means
    // that neither letter lights the pixel.
    if (TextLights(" S ", 210, 105, 12, x, y)) return Pixel(kLightGreen);
    if (TextLights(" T ", 170, 80, 12, x, y)) return Pixel(kRed);
    return std::nullopt;
  }

  FrameBuffer frame_;
};

TEST_P(LogoPictureTest, fills_the_mode) {
  EXPECT_EQ(frame_.width(), 640);
  EXPECT_EQ(frame_.height(), GetParam().height);
}

// Tiles such as (43, 203) start off the 8-pixel grid and must still match Hatch at absolute
// coordinates, which shows that the pattern is anchored to the screen origin and not to a shape.
TEST_P(LogoPictureTest, background_is_the_red_cross_hatch_laid_on_the_screen) {
  // Tiles away from everything drawn, on and off the 8-pixel grid.
  for (const auto& [left, top] : {std::pair{0, 0}, std::pair{8, 16}, std::pair{43, 203},
                                  std::pair{600, 296}, std::pair{480, 320}}) {
    for (int y = top; y < top + 8; ++y) {
      for (int x = left; x < left + 8; ++x) ASSERT_EQ(At(x, y), Hatch(x, y)) << x << "," << y;
    }
  }
  // Hatch reads the built-in pattern itself, so these literal pixels pin down that it really is a
  // cross.
  EXPECT_EQ(At(0, 0), Pixel(kRed));
  EXPECT_EQ(At(1, 0), 0);
  EXPECT_EQ(At(7, 0), Pixel(kRed));
  EXPECT_EQ(At(3, 3), Pixel(kRed));
  EXPECT_EQ(At(4, 3), Pixel(kRed));
}

TEST_P(LogoPictureTest, nothing_but_hatch_outside_the_drawn_parts) {
  for (int y = 0; y < frame_.height(); ++y) {
    for (int x = 0; x < frame_.width(); ++x) {
      // These boxes are generous bounds. Text blanks inside them draw nothing, and the tests of
      // the single parts check the pixels there.
      const bool frame_band = y >= 28 && y <= 57;
      const bool emblem = x >= 170 && x <= 457 && y >= 40 && y <= 228;
      const bool notice = x <= 300 && y >= 330 && y <= 347;
      const bool line = std::any_of(std::begin(kBrownLines), std::end(kBrownLines),
                                    [&](const Segment& s) { return NearSegment(s, x, y, 2.5); });
      if (frame_band || emblem || notice || line) continue;
      ASSERT_EQ(At(x, y), Hatch(x, y)) << x << "," << y;
    }
  }
}

// Index 0 reads bit 15, so two pixels are on and two off, restarting at each corner. In the gaps
// the hatch must show through.
TEST_P(LogoPictureTest, frame_is_dotted_thick_and_light_blue) {
  const auto dotted = [](int index) { return ((0xCCCC >> (15 - index % 16)) & 1) != 0; };
  const auto expect = [&](int x, int y, int index) {
    ASSERT_EQ(At(x, y), dotted(index) ? Pixel(kLightBlue) : Hatch(x, y)) << x << "," << y;
  };
  // The ranges avoid overlaps: "tm" starts at x 520 and reaches row 31, the sides cross at the
  // corners, and two brown lines end near the lower ones. The bottom stops at x 250 because the
  // ring on the taller screen comes down to these rows about 45 columns from the centre.
  for (int x = 4; x <= 515; ++x) {  // top, from the left corner; "tm" sits further right
    for (int y = 29; y <= 31; ++y) expect(x, y, x - 4);
  }
  for (int y = 32; y <= 52; ++y) {  // right side, downwards
    for (int x = 634; x <= 636; ++x) expect(x, y, y - 30);
  }
  for (int x = 100; x <= 250; ++x) {  // bottom, from the right corner
    for (int y = 54; y <= 56; ++y) expect(x, y, 635 - x);
  }
  for (int y = 33; y <= 50; ++y) {  // left side, upwards
    for (int x = 3; x <= 5; ++x) expect(x, y, 55 - y);
  }
}

TEST_P(LogoPictureTest, product_line_in_light_blue_covers_x_100_to_531_y_36_to_51) {
  int lit_left = 640;
  int lit_right = -1;
  for (int y = 32; y <= 53; ++y) {
    for (int x = 6; x <= 633; ++x) {
      // Later layers override earlier ones: "tm" from x 520 lies partly on the blank last cell of
      // the product line, x 516 to 531.
      std::uint8_t expected = Hatch(x, y);
      if (TextLights(" Tarnwick Software Product ", 100, 36, 2, x, y)) expected = Pixel(kLightBlue);
      if (TextLights("tm", 520, 31, 1, x, y)) expected = Pixel(kLightGreen);
      // On 640 x 480 the ring's top crosses the line.
      if (GetParam().ring_y_radius == 90 && At(x, y) == Pixel(kMagenta) && std::abs(x - kCx) < 45) {
        continue;
      }
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
      if (At(x, y) == Pixel(kLightBlue)) {
        lit_left = std::min(lit_left, x);
        lit_right = std::max(lit_right, x);
      }
    }
  }
  // The blanks at both ends take the first and last 16 pixels; the letters lie between.
  EXPECT_EQ(std::string_view(" Tarnwick Software Product ").size() * 16, 432U);
  // The first letter's cell starts at 100 + 16 = 116 and the last one's ends at 515; the small
  // slack allows for unlit columns at the glyph edges.
  EXPECT_GE(lit_left, 116);
  EXPECT_LE(lit_left, 120);
  EXPECT_LE(lit_right, 515);
  EXPECT_GE(lit_right, 510);
}

TEST_P(LogoPictureTest, ring_has_horizontal_radius_90_and_the_modes_vertical_radius) {
  const int ry = GetParam().ring_y_radius;
  // The ring is three pixels thick, so radii 89 to 91 are lit and 92 is hatch again.
  for (const int dx : {-91, -90, -89, 89, 90, 91})
    EXPECT_EQ(At(kCx + dx, kCy), Pixel(kMagenta)) << dx;
  EXPECT_EQ(At(kCx + 92, kCy), Hatch(kCx + 92, kCy));
  EXPECT_EQ(At(kCx - 92, kCy), Hatch(kCx - 92, kCy));
  // 40 rows above and below the centre the ring lies outside the discs.
  const int ring_dx = static_cast<int>(std::lround(90 * std::sqrt(1 - 1600.0 / (ry * ry))));
  for (const auto& [y, side] : {std::pair{kCy - 40, 1}, std::pair{kCy + 40, -1}}) {
    for (int dx = 66; dx <= 100; ++dx) {
      const bool on_ring = std::abs(dx - ring_dx) <= 2;
      if (At(kCx + side * dx, y) == Pixel(kMagenta)) {
        EXPECT_TRUE(on_ring) << dx << " at " << y;
      }
    }
    EXPECT_EQ(At(kCx + side * ring_dx, y), Pixel(kMagenta)) << y;
  }
  if (ry == 90) {
    for (const int y : {kCy - 91, kCy - 90, kCy - 89, kCy + 89, kCy + 90, kCy + 91}) {
      EXPECT_EQ(At(kCx, y), Pixel(kMagenta)) << y;
    }
  } else {
    // With a vertical radius of 69 the ring's top lies inside the disc of radius 75, whose hatch
    // fill must have covered it.
    EXPECT_EQ(At(kCx, kCy - ry), Hatch(kCx, kCy - ry)) << "under the largest disc";
  }
}

TEST_P(LogoPictureTest, four_discs_filled_with_the_hatch_and_outlined_in_magenta) {
  // The discs keep the same radius both ways in either mode. A letter may cover a sample point,
  // hence the fallback to magenta only where none lights.
  for (const int r : {75, 50, 25, 10}) {
    for (const auto& [x, y] : {std::pair{kCx - r, kCy}, std::pair{kCx + r, kCy},
                               std::pair{kCx, kCy - r}, std::pair{kCx, kCy + r}}) {
      EXPECT_EQ(At(x, y), Letters(x, y).value_or(Pixel(kMagenta))) << r << ": " << x << "," << y;
    }
  }
  // Between the outlines the fill shows the same hatch as the background.
  for (const auto& [x, y] : {std::pair{kCx - 62, kCy}, std::pair{kCx, kCy + 62},
                             std::pair{kCx, kCy - 62}, std::pair{kCx - 40, kCy + 5}}) {
    EXPECT_EQ(At(x, y), Letters(x, y).value_or(Hatch(x, y))) << x << "," << y;
  }
}

TEST_P(LogoPictureTest, red_t_and_light_green_s_fill_their_cells) {
  int red = 0;
  int green = 0;
  for (int y = 80; y <= 200; ++y) {
    for (int x = 266; x <= 401; ++x) {
      const std::optional<std::uint8_t> letter = Letters(x, y);
      if (!letter) continue;
      ASSERT_EQ(At(x, y), *letter) << x << "," << y;
      (*letter == Pixel(kRed) ? red : green) += 1;
    }
  }
  // One font pixel is 12 x 12 = 144 screen pixels, so each colour must show more than ten font
  // pixels.
  EXPECT_GT(red, 100 * 144 / 10);
  EXPECT_GT(green, 100 * 144 / 10);
  // The blanks round the letters draw nothing: red and green only where a letter lights.
  for (int y = 80; y <= 200; ++y) {
    for (int x = 170; x <= 497; ++x) {
      // Red that the hatch also has at this pixel proves nothing, so only red outside the hatch
      // must belong to a letter.
      if (At(x, y) == Pixel(kLightGreen) ||
          (At(x, y) == Pixel(kRed) && Hatch(x, y) != Pixel(kRed))) {
        ASSERT_EQ(Letters(x, y), At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_P(LogoPictureTest, notice_in_light_cyan_at_the_bottom_left) {
  int lit = 0;
  for (int y = 330; y <= 347; ++y) {
    // Stops at 290 to stay clear of the brown line, which passes near x 298 at row 330.
    for (int x = 0; x <= 290; ++x) {
      const bool on = TextLights("Copyright (c) 1991 Tarnwick Software", 1, 330, 1, x, y) ||
                      TextLights("All Rights Reserved", 1, 340, 1, x, y);
      ASSERT_EQ(At(x, y), on ? Pixel(kLightCyan) : Hatch(x, y)) << x << "," << y;
      lit += on;
    }
  }
  // Guards against text that lights nothing, which the loop alone would accept.
  EXPECT_GT(lit, 200);
}

TEST_P(LogoPictureTest, brown_centre_lines_from_their_first_end_points) {
  const auto centre = [](int index) { return ((0xFC78 >> (15 - index % 16)) & 1) != 0; };
  for (const Segment& s : kBrownLines) {
    EXPECT_EQ(At(s.x1, s.y1), Pixel(kBrown)) << s.x1 << "," << s.y1;
    // Along the line, away from where the lines meet, the pattern steps from the first end.
    const int steps = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    for (int index = 0; index <= steps - 30; ++index) {
      const int x = s.x1 + static_cast<int>(std::lround(double(s.x2 - s.x1) * index / steps));
      const int y = s.y1 + static_cast<int>(std::lround(double(s.y2 - s.y1) * index / steps));
      if (y >= frame_.height()) break;
      if (centre(index)) {
        ASSERT_EQ(At(x, y), Pixel(kBrown)) << index << ": " << x << "," << y;
      } else {
        // Other parts may lie under a gap, so it is only required not to be brown.
        ASSERT_NE(At(x, y), Pixel(kBrown)) << index << ": " << x << "," << y;
      }
    }
  }
  // The last lines meet at the bottom centre, which only the taller screen shows.
  if (frame_.height() > 350) {
    // The line from (633, 55) lights this pixel: its step 313 is pattern index 9, which is on. The
    // line from (3, 55) arrives at step 317, index 13, a gap.
    EXPECT_EQ(At(320, 350), Pixel(kBrown));
  }
}

TEST_P(LogoPictureTest, below_row_350_only_the_hatch_but_the_thick_line_end) {
  for (int y = 351; y < frame_.height(); ++y) {
    for (int x = 0; x < 640; ++x) {
      // The thick end of the line that reaches (320, 350) spans the rows 349 to 351.
      if (x == 320 && y == 351) {
        EXPECT_EQ(At(x, y), 6);
        continue;
      }
      ASSERT_EQ(At(x, y), Hatch(x, y)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LogoPictureTest,
                         ::testing::Values(Mode{"ega_640x350", DisplayKind::kEga, 350, 69},
                                           Mode{"vga_640x480", DisplayKind::kVga, 480, 90}),
                         test::CaseName());

}  // namespace
}  // namespace velbor
