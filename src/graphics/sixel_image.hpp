#pragma once
// The frame buffer as a sixel image (DCS q ... ST), its sixteen colours from the PC palette.
#include <string>

#include "graphics/frame_buffer.hpp"

namespace velbor {

// Empty when libsixel cannot encode it (out of memory).
std::string SixelImage(const FrameBuffer& frame);

}  // namespace velbor
