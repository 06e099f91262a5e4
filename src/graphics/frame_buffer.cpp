/*
 * Keeps the picture in one flat vector with pixel (x, y) at y * width + x. Both accessors check
 * Contains first, because an x beyond the right edge would otherwise reach the next row.
 */
#include "graphics/frame_buffer.hpp"

#include <cstddef>

namespace velbor {

FrameBuffer::FrameBuffer(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

std::uint8_t FrameBuffer::At(int x, int y) const {
  if (!Contains(x, y)) return 0;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

// The colour is stored as given; limiting it to the mode's range is left to the caller.
void FrameBuffer::Plot(int x, int y, std::uint8_t colour) {
  if (!Contains(x, y)) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = colour;
}

}  // namespace velbor
