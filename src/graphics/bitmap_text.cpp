#include "graphics/bitmap_text.hpp"

#include "graphics/font8x8.hpp"

namespace velbor {

void RasterText(FrameBuffer& frame, int x, int y, std::string_view text, int size,
                std::uint8_t colour) {
  constexpr int kGlyphPixels = 8;
  int cell_left = x;
  for (const char character : text) {
    const Glyph8x8& glyph = Font8x8Glyph(static_cast<std::uint8_t>(character));
    for (int row = 0; row < kGlyphPixels; ++row) {
      for (int column = 0; column < kGlyphPixels; ++column) {
        if (((glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1) == 0) continue;
        const int block_left = cell_left + column * size;
        const int block_top = y + row * size;
        for (int by = block_top; by < block_top + size; ++by) {
          for (int bx = block_left; bx < block_left + size; ++bx) frame.Plot(bx, by, colour);
        }
      }
    }
    cell_left += kGlyphPixels * size;
  }
}

}  // namespace velbor
