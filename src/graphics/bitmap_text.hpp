#pragma once
// Text in the 8 x 8 font, each font pixel drawn as a size x size block; only the glyphs' set
// pixels are drawn, so what lies behind the text shows through.
#include <cstdint>
#include <string_view>

#include "graphics/frame_buffer.hpp"

namespace velbor {

// (x, y) is the top-left corner of the first character's cell; cells are 8 * size wide.
void RasterText(FrameBuffer& frame, int x, int y, std::string_view text, int size,
                std::uint8_t colour);

}  // namespace velbor
