#pragma once
// The bytes that steer the PC console: 7 bell, 8 back, 10 down, 13 to the left edge. Every other
// byte is a glyph. One test for the console and for the presenters that follow its output.
#include <cstdint>

namespace velbor {

constexpr bool IsConsoleControl(std::uint8_t byte) {
  constexpr std::uint32_t kControls = (1u << 7) | (1u << 8) | (1u << 10) | (1u << 13);
  return byte < 14 && ((kControls >> byte) & 1u) != 0;
}

}  // namespace velbor
