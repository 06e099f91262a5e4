/*
 * Walks a line in integer steps from the first end point to the second, plotting where the pattern
 * has a set bit.
 */
#include "graphics/line_raster.hpp"

#include <cstdlib>

namespace velbor {

void RasterLine(FrameBuffer& frame, int x1, int y1, int x2, int y2, const LinePen& pen) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int half_width = pen.thickness >= 3 ? 1 : 0;

  int x = x1;
  int y = y1;
  int error = dx - dy;
  for (unsigned index = 0;; ++index) {
    if (((pen.pattern >> (15U - index % 16U)) & 1U) != 0) {
      for (int across = -half_width; across <= half_width; ++across) {
        if (x_major) {
          frame.Plot(x, y + across, pen.colour);
        } else {
          frame.Plot(x + across, y, pen.colour);
        }
      }
    }
    // Tested after plotting, so a line of zero length still gets its one point.
    if (x == x2 && y == y2) break;
    // Both tests share this value, allowing diagonal steps: (0,0) to (3,1) visits (1,0), then
    // (2,1).
    const int doubled = 2 * error;
    if (doubled > -dy) {
      error -= dy;
      x += step_x;
    }
    if (doubled < dx) {
      error += dx;
      y += step_y;
    }
  }
}

}  // namespace velbor
