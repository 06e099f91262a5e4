#pragma once
// A frame buffer as an indexed-colour PNG file in the PC palette.
#include <string>

#include "graphics/frame_buffer.hpp"

namespace velbor {

// Empty on success, else what went wrong.
std::string WritePng(const std::string& path, const FrameBuffer& frame);

}  // namespace velbor
