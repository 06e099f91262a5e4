#pragma once
// The sixteen standard PC colours, as the default palette shows them: entry n is the colour
// numbered n.
#include <array>
#include <cstdint>

#include "screen/pc_colour.hpp"

namespace velbor {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::array<Rgb, kPcColours> kPcPalette{{
    {0x00, 0x00, 0x00},  // kBlack
    {0x00, 0x00, 0xAA},  // kBlue
    {0x00, 0xAA, 0x00},  // kGreen
    {0x00, 0xAA, 0xAA},  // kCyan
    {0xAA, 0x00, 0x00},  // kRed
    {0xAA, 0x00, 0xAA},  // kMagenta
    {0xAA, 0x55, 0x00},  // kBrown
    {0xAA, 0xAA, 0xAA},  // kLightGrey
    {0x55, 0x55, 0x55},  // kDarkGrey
    {0x55, 0x55, 0xFF},  // kLightBlue
    {0x55, 0xFF, 0x55},  // kLightGreen
    {0x55, 0xFF, 0xFF},  // kLightCyan
    {0xFF, 0x55, 0x55},  // kLightRed
    {0xFF, 0x55, 0xFF},  // kLightMagenta
    {0xFF, 0xFF, 0x55},  // kYellow
    {0xFF, 0xFF, 0xFF},  // kWhite
}};

}  // namespace velbor
