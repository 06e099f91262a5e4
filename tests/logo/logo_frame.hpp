#pragma once
// The logo as ShowLogo shows it before the hold, on a recording display of the given kind, and
// what the tests expect of its parts.
#include <cstdint>
#include <string_view>

#include "graphics/frame_buffer.hpp"
#include "graphics/graphics_modes.hpp"
#include "screen/pc_colour.hpp"

namespace velbor::test {

FrameBuffer ShownLogo(DisplayKind display);

// A pixel of the colour: the frame holds colour numbers.
constexpr std::uint8_t Pixel(PcColour colour) {
  return static_cast<std::uint8_t>(colour);
}

// The red cross-hatch of the background at a pixel.
std::uint8_t Hatch(int x, int y);
// Whether text drawn at (left, top) in cells of 8 * size lights the pixel (x, y).
bool TextLights(std::string_view text, int left, int top, int size, int x, int y);

}  // namespace velbor::test
