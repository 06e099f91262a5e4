// Text in the 8 x 8 font: glyph placement, scaling, no background, clipping; the glyph table.
#include "graphics/bitmap_text.hpp"

#include <gtest/gtest.h>

#include <set>

#include "graphics/font8x8.hpp"

namespace velbor {
namespace {

constexpr std::uint8_t kBehind = 2;
constexpr std::uint8_t kInk = 9;

// Bit 7 of a row byte is the leftmost pixel, so column 0 shifts down by 7 and column 7 by 0. Both
// column and row must be 0 to 7.
bool GlyphBit(char character, int column, int row) {
  return ((Font8x8Glyph(static_cast<std::uint8_t>(character))[row] >> (7 - column)) & 1) != 0;
}

// The backdrop is a colour other than 0, so text that painted its own background with 0 would be
// noticed.
FrameBuffer Backdrop(int width, int height) {
  FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.Plot(x, y, kBehind);
  }
  return frame;
}

TEST(BitmapTextTest, each_font_pixel_is_a_size_square_and_the_background_shows_through) {
  for (const int size : {1, 2, 3, 12}) {
    SCOPED_TRACE(size);
    // The frame is wider and taller than the text, so stray pixels beside it are caught. At size 1
    // it is 34 x 18, with the text in columns 5 to 28 and rows 4 to 11.
    FrameBuffer frame = Backdrop(8 * size * 3 + 10, 8 * size + 10);
    RasterText(frame, 5, 4, "AgZ", size, kInk);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const int cell = (x - 5) / (8 * size);
        const bool in_text = x >= 5 && y >= 4 && y < 4 + 8 * size && cell < 3;
        // in_text comes first because left of the text the remainder is negative, and right of it
        // cell runs past the string.
        const bool lit =
            in_text && GlyphBit("AgZ"[cell], (x - 5) % (8 * size) / size, (y - 4) / size);
        ASSERT_EQ(frame.At(x, y), lit ? kInk : kBehind) << x << "," << y;
      }
    }
  }
}

TEST(BitmapTextTest, is_clipped_at_the_edges_without_wrapping) {
  FrameBuffer frame = Backdrop(12, 5);
  RasterText(frame, -4, -3, "HH", 1, kInk);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 12; ++x) {
      // The text starts off the screen, so pixel (0,0) shows column 4, row 3 of the first H, and x
      // = 4 begins the second.
      const bool lit = x + 4 < 16 && GlyphBit('H', (x + 4) % 8, y + 3);
      ASSERT_EQ(frame.At(x, y), lit ? kInk : kBehind) << x << "," << y;
    }
  }
}

TEST(Font8x8Test, printable_ascii_has_distinct_glyphs_and_the_rest_is_blank) {
  std::set<Glyph8x8> seen;
  for (int code = 0; code < 256; ++code) {
    const Glyph8x8& glyph = Font8x8Glyph(static_cast<std::uint8_t>(code));
    const bool blank = glyph == Glyph8x8{};
    if (code > ' ' && code < 127) {
      EXPECT_FALSE(blank) << code;
      // insert reports false in second when an equal glyph is already in the set.
      EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " repeats another";
    } else {
      EXPECT_TRUE(blank) << code;
    }
  }
}

}  // namespace
}  // namespace velbor
