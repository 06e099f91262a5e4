#pragma once
// Axis-aligned ellipses (circles are ellipses with the aspect applied to the vertical radius).
#include <cstdint>

#include "graphics/fill_patterns.hpp"
#include "graphics/frame_buffer.hpp"

namespace velbor {

// The outline; a thickness of 3 widens it by one pixel to each side, across the curve.
void RasterEllipseOutline(FrameBuffer& frame, int cx, int cy, int x_radius, int y_radius,
                          std::uint8_t colour, int thickness);
// Every pixel on or inside the outline, painted with the fill style.
void RasterEllipseFill(FrameBuffer& frame, int cx, int cy, int x_radius, int y_radius,
                       const FillStyle& fill);

}  // namespace velbor
