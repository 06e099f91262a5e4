#pragma once
// Straight lines with a 16-pixel pattern and a thickness.
#include <cstdint>

#include "graphics/frame_buffer.hpp"

namespace velbor {

struct LinePen {
  std::uint16_t pattern = 0xFFFF;  // bit 15 is the first end point, then on, over and over
  int thickness = 1;               // 1, or 3: three pixels across the line's minor axis
  std::uint8_t colour = 15;
};

// Both end points included; the pattern runs from (x1, y1), so the direction matters.
void RasterLine(FrameBuffer& frame, int x1, int y1, int x2, int y2, const LinePen& pen);

}  // namespace velbor
