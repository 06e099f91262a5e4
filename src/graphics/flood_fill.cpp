/*
 * Works in two passes over row-major pixel indexes: a stack of pending pixels spreads from the
 * seed and marks the area in in_area, then a sweep over the frame paints what is marked. The
 * explicit stack keeps large areas from causing deep recursion.
 */
#include "graphics/flood_fill.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace velbor {

void FloodFillArea(FrameBuffer& frame, int x, int y, std::uint8_t border, const FillStyle& fill) {
  if (!frame.Contains(x, y) || frame.At(x, y) == border) return;
  const int width = frame.width();
  const auto index_of = [width](int px, int py) {
    return static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(px);
  };

  std::vector<bool> in_area(frame.pixels().size(), false);
  std::vector<std::size_t> pending{index_of(x, y)};
  in_area[pending.back()] = true;
  while (!pending.empty()) {
    const std::size_t index = pending.back();
    pending.pop_back();
    const int px = static_cast<int>(index % static_cast<std::size_t>(width));
    const int py = static_cast<int>(index / static_cast<std::size_t>(width));
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, std::pair{px + 1, py},
                                 std::pair{px, py - 1}, std::pair{px, py + 1}}) {
      // This must precede index_of: at width 640, (-1, 1) would become index 639, the last pixel
      // of the row above.
      if (!frame.Contains(nx, ny)) continue;
      const std::size_t neighbour = index_of(nx, ny);
      if (in_area[neighbour] || frame.At(nx, ny) == border) continue;
      // Marking on push rather than on pop lets a pixel enter the stack only once, which bounds
      // the stack by the pixel count.
      in_area[neighbour] = true;
      pending.push_back(neighbour);
    }
  }

  for (int py = 0; py < frame.height(); ++py) {
    for (int px = 0; px < width; ++px) {
      if (in_area[index_of(px, py)]) frame.Plot(px, py, fill.ColourAt(px, py));
    }
  }
}

}  // namespace velbor
