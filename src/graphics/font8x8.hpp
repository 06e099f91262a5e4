#pragma once
// Font 0: our own 8 x 8 bitmap font. Each glyph is eight rows from the top; bit 7 of a row is the
// leftmost pixel. Printable ASCII (32-126) has glyphs; every other code draws as a blank.
#include <array>
#include <cstdint>

namespace velbor {

using Glyph8x8 = std::array<std::uint8_t, 8>;

const Glyph8x8& Font8x8Glyph(std::uint8_t character);

}  // namespace velbor
