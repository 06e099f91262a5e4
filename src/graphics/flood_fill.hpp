#pragma once
// Filling the area around a seed up to a border colour.
#include <cstdint>

#include "graphics/fill_patterns.hpp"
#include "graphics/frame_buffer.hpp"

namespace velbor {

// Paints every pixel that is connected to (x, y) through its four neighbours and not of the
// border colour. The area is found before anything is painted, so pattern pixels that happen to
// take the border colour neither stop the fill nor let it run on. A seed off the screen or on
// the border paints nothing.
void FloodFillArea(FrameBuffer& frame, int x, int y, std::uint8_t border, const FillStyle& fill);

}  // namespace velbor
