#pragma once
// The sixteen standard PC colours, numbered as the text attribute and the graphics driver's
// default palette number them, and the text attribute made of two of them.
#include <cstdint>

namespace velbor {

enum class PcColour : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};
inline constexpr int kPcColours = 16;

// The colour's number, for the operations that take colours as numbers: the graphics driver's and
// the console's TextBackground.
constexpr int ColourNumber(PcColour colour) {
  return static_cast<int>(colour);
}

// (foreground and 15) + 16 x (background and 7), plus the blink bit when the foreground has bit 4.
constexpr std::uint8_t ColorAttr(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 7) +
                                   ((foreground & 16) != 0 ? 128 : 0));
}
// The attribute of a colour on a colour; a light background colour shows as its dark half.
constexpr std::uint8_t ColorAttr(PcColour foreground, PcColour background) {
  return ColorAttr(ColourNumber(foreground), ColourNumber(background));
}

}  // namespace velbor
