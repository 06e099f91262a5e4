// The drawing operations of the graphics layer.
#include <algorithm>

#include "graphics/bitmap_text.hpp"
#include "graphics/ellipse_raster.hpp"
#include "graphics/flood_fill.hpp"
#include "graphics/graph.hpp"

namespace velbor {

void Graph::FloodFill(int x, int y, int border) {
  if (InGraphicsMode()) FloodFillArea(frame_, x, y, ModeColour(border), fill_);
}

void Graph::Line(int x1, int y1, int x2, int y2) {
  if (InGraphicsMode()) RasterLine(frame_, x1, y1, x2, y2, pen_);
}

void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  if (!InGraphicsMode()) return;
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  // Top, right side, bottom, left side: each starts at the corner where the one before ended.
  RasterLine(frame_, left, top, right, top, pen_);
  RasterLine(frame_, right, top, right, bottom, pen_);
  RasterLine(frame_, right, bottom, left, bottom, pen_);
  RasterLine(frame_, left, bottom, left, top, pen_);
}

void Graph::OutTextXY(int x, int y, std::string_view text) {
  if (InGraphicsMode()) RasterText(frame_, x, y, text, text_size_, pen_.colour);
}

void Graph::Circle(int x, int y, int radius) {
  if (!InGraphicsMode()) return;
  const int y_radius = static_cast<int>(static_cast<long long>(radius) * mode_->aspect / 10000);
  // Curves take the line thickness but not the line style.
  RasterEllipseOutline(frame_, x, y, radius, y_radius, pen_.colour, pen_.thickness);
}

void Graph::FillEllipse(int x, int y, int x_radius, int y_radius) {
  if (!InGraphicsMode()) return;
  RasterEllipseFill(frame_, x, y, x_radius, y_radius, fill_);
  RasterEllipseOutline(frame_, x, y, x_radius, y_radius, pen_.colour, pen_.thickness);
}

}  // namespace velbor
