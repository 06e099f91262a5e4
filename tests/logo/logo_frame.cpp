#include "logo/logo_frame.hpp"

#include <gtest/gtest.h>

#include "graphics/fill_patterns.hpp"
#include "graphics/font8x8.hpp"
#include "graphics/graph.hpp"
#include "graphics/recording_display.hpp"
#include "logo/logo.hpp"
#include "support/virtual_screen.hpp"

namespace velbor::test {

FrameBuffer ShownLogo(DisplayKind display_kind) {
  VirtualScreen screen;
  RecordingDisplay display(display_kind);
  Graph graph(display, screen.grid);
  ShowLogo(screen.console, graph);
  EXPECT_EQ(display.shown_.size(), 1U);
  return display.shown_.empty() ? FrameBuffer() : display.shown_.front();
}

std::uint8_t Hatch(int x, int y) {
  return PatternBitAt(BuiltInFillPattern(8), x, y) ? Pixel(PcColour::kRed)
                                                   : Pixel(PcColour::kBlack);
}

bool TextLights(std::string_view text, int left, int top, int size, int x, int y) {
  const int cell_width = 8 * size;
  // Needed before the division: one pixel left of the text would otherwise round to cell 0 with
  // column -1.
  if (x < left || y < top || y >= top + cell_width) return false;
  const auto cell = static_cast<std::size_t>((x - left) / cell_width);
  if (cell >= text.size()) return false;
  // At size 2, an offset of 21 falls in cell 1, column 2, which is bit 5, as bit 7 is leftmost.
  const int column = (x - left) % cell_width / size;
  const int row = (y - top) / size;
  const Glyph8x8& glyph = Font8x8Glyph(static_cast<std::uint8_t>(text[cell]));
  return ((glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1) != 0;
}

}  // namespace velbor::test
