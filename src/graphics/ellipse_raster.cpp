#include "graphics/ellipse_raster.hpp"

#include <algorithm>
#include <vector>

namespace velbor {
namespace {

// A point of the outline's quadrant x >= 0, y >= 0 (offsets from the centre, y up). Where the
// curve runs flatter than 45 degrees it is widened vertically, elsewhere horizontally.
struct QuadrantPoint {
  int dx = 0;
  int dy = 0;
  bool flat = false;
};

// The midpoint algorithm on integers (terms scaled by 4 to keep the halves whole).
std::vector<QuadrantPoint> QuadrantOutline(long long rx, long long ry) {
  std::vector<QuadrantPoint> points;
  if (ry == 0) {
    for (long long x = 0; x <= rx; ++x) points.push_back({static_cast<int>(x), 0, true});
    return points;
  }
  const long long rx2 = rx * rx;
  const long long ry2 = ry * ry;
  long long x = 0;
  long long y = ry;
  long long decision = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (ry2 * x < rx2 * y) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), true});
    ++x;
    if (decision < 0) {
      decision += 4 * (2 * ry2 * x + ry2);
    } else {
      --y;
      decision += 4 * (2 * ry2 * x - 2 * rx2 * y + ry2);
    }
  }
  decision = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), false});
    --y;
    if (decision > 0) {
      decision += 4 * (rx2 - 2 * rx2 * y);
    } else {
      ++x;
      decision += 4 * (2 * ry2 * x - 2 * rx2 * y + rx2);
    }
  }
  // On a flat ellipse the first region can reach the last row early; the row runs on to rx.
  for (long long tail = points.back().dx + 1; tail <= rx; ++tail) {
    points.push_back({static_cast<int>(tail), 0, true});
  }
  return points;
}

}  // namespace

void RasterEllipseOutline(FrameBuffer& frame, int cx, int cy, int x_radius, int y_radius,
                          std::uint8_t colour, int thickness) {
  if (x_radius < 0 || y_radius < 0) return;
  const int half_width = thickness >= 3 ? 1 : 0;
  for (const QuadrantPoint& point : QuadrantOutline(x_radius, y_radius)) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        const int x = cx + sx * point.dx;
        const int y = cy + sy * point.dy;
        for (int across = -half_width; across <= half_width; ++across) {
          if (point.flat) {
            frame.Plot(x, y + across, colour);
          } else {
            frame.Plot(x + across, y, colour);
          }
        }
      }
    }
  }
}

void RasterEllipseFill(FrameBuffer& frame, int cx, int cy, int x_radius, int y_radius,
                       const FillStyle& fill) {
  if (x_radius < 0 || y_radius < 0) return;
  // The widest outline point of each row bounds the row, so fill and outline meet without gaps.
  std::vector<int> half_span(static_cast<std::size_t>(y_radius) + 1, 0);
  for (const QuadrantPoint& point : QuadrantOutline(x_radius, y_radius)) {
    int& span = half_span[static_cast<std::size_t>(point.dy)];
    span = std::max(span, point.dx);
  }
  for (int dy = 0; dy <= y_radius; ++dy) {
    const int span = half_span[static_cast<std::size_t>(dy)];
    const int left = std::max(cx - span, 0);
    const int right = std::min(cx + span, frame.width() - 1);
    for (const int y : {cy - dy, cy + dy}) {
      if (y >= 0 && y < frame.height()) {
        for (int x = left; x <= right; ++x) frame.Plot(x, y, fill.ColourAt(x, y));
      }
      if (dy == 0) break;
    }
  }
}

}  // namespace velbor
