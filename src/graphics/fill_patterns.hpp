#pragma once
// The twelve built-in fill patterns, each eight rows of eight pixels. A pattern is laid on the
// screen, not on the shape: the row is y mod 8, and bit 7 of a row is the pixel with x mod 8 = 0.
#include <array>
#include <cstdint>

namespace velbor {

using FillPattern = std::array<std::uint8_t, 8>;

inline constexpr int kFillPatternCount = 12;

// Pattern 0 (empty) to 11; the caller checks the number.
const FillPattern& BuiltInFillPattern(int pattern);

constexpr bool PatternBitAt(const FillPattern& pattern, int x, int y) {
  const unsigned row = pattern[static_cast<unsigned>(y) & 7U];
  return ((row >> (7U - (static_cast<unsigned>(x) & 7U))) & 1U) != 0;
}

// What an area fill paints: set pattern bits in the fill colour, clear bits in colour 0.
struct FillStyle {
  FillPattern pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint8_t colour = 15;
  constexpr std::uint8_t ColourAt(int x, int y) const {
    return PatternBitAt(pattern, x, y) ? colour : std::uint8_t{0};
  }
};

}  // namespace velbor
