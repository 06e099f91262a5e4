/*
 * Holds the table of graphics modes and the mappings between displays, driver numbers and driver
 * images. Detection's answer goes through DefaultMode, which picks a driver and mode pair and lets
 * FindMode fetch the row, so sizes, colours and aspect are stated only in the table. Several
 * driver numbers can share one image, so ImageOf and FirstDriverOf must be kept in agreement.
 */
#include "graphics/graphics_modes.hpp"

#include <algorithm>

namespace velbor {
namespace {

constexpr int kCga = 1;
constexpr int kMcga = 2;
constexpr int kEga = 3;
constexpr int kEga64 = 4;
constexpr int kEgaMono = 5;
constexpr int kHercMono = 7;
constexpr int kAtt400 = 8;
constexpr int kVga = 9;
constexpr int kPc3270 = 10;

// Aspect values other than EGA's 7750 follow from the mode's pixels on a 4:3 screen.
constexpr std::array<GraphicsMode, 27> kModes{{
    // clang-format off
    {kCga, 0, 320, 200, 3, 8333},   {kCga, 1, 320, 200, 3, 8333},   {kCga, 2, 320, 200, 3, 8333},
    {kCga, 3, 320, 200, 3, 8333},   {kCga, 4, 640, 200, 1, 4167},
    {kMcga, 0, 320, 200, 3, 8333},  {kMcga, 1, 320, 200, 3, 8333},  {kMcga, 2, 320, 200, 3, 8333},
    {kMcga, 3, 320, 200, 3, 8333},  {kMcga, 4, 640, 200, 1, 4167},  {kMcga, 5, 640, 480, 1, 10000},
    {kEga, 0, 640, 200, 15, 4167},  {kEga, 1, 640, 350, 15, 7750},
    {kEga64, 0, 640, 200, 15, 4167}, {kEga64, 1, 640, 350, 3, 7750},
    {kEgaMono, 3, 640, 350, 1, 7750},
    {kHercMono, 0, 720, 348, 1, 6444},
    {kAtt400, 0, 320, 200, 3, 8333}, {kAtt400, 1, 320, 200, 3, 8333}, {kAtt400, 2, 320, 200, 3, 8333},
    {kAtt400, 3, 320, 200, 3, 8333}, {kAtt400, 4, 640, 200, 1, 4167}, {kAtt400, 5, 640, 400, 1, 8333},
    {kVga, 0, 640, 200, 15, 4167},  {kVga, 1, 640, 350, 15, 7750},  {kVga, 2, 640, 480, 15, 10000},
    {kPc3270, 0, 720, 350, 1, 6481},
    // clang-format on
}};

}  // namespace

// Linear search for the row where both numbers match; the row is returned as a copy.
std::optional<GraphicsMode> FindMode(int driver, int mode) {
  const auto* found = std::find_if(kModes.begin(), kModes.end(), [&](const GraphicsMode& entry) {
    return entry.driver == driver && entry.mode == mode;
  });
  // The end iterator must not be dereferenced, so a pair without a row ends here.
  if (found == kModes.end()) return std::nullopt;
  return *found;
}

// Each pair named here needs a row in kModes, or the display would look like kNone. kVga asks for
// driver 9, mode 2 and gets 640 x 480 with colours up to 15.
std::optional<GraphicsMode> DefaultMode(DisplayKind display) {
  switch (display) {
    case DisplayKind::kNone:
      return std::nullopt;
    case DisplayKind::kCga:
      return FindMode(kCga, 4);
    case DisplayKind::kMcga:
      return FindMode(kMcga, 5);
    case DisplayKind::kEga:
      return FindMode(kEga, 1);
    case DisplayKind::kEga64:
      return FindMode(kEga64, 1);
    case DisplayKind::kEgaMono:
      return FindMode(kEgaMono, 3);
    case DisplayKind::kHercules:
      return FindMode(kHercMono, 0);
    case DisplayKind::kAtt400:
      return FindMode(kAtt400, 5);
    case DisplayKind::kVga:
      return FindMode(kVga, 2);
    case DisplayKind::kPc3270:
      return FindMode(kPc3270, 0);
  }
  return std::nullopt;
}

// Two ranges because 6 has no constant and no row in the table; 0, the request for detection, is
// not known either.
bool KnownDriver(int driver) {
  return (driver >= kCga && driver <= kEgaMono) || (driver >= kHercMono && driver <= kPc3270);
}

BgiDriver ImageOf(int driver) {
  switch (driver) {
    case kCga:
    case kMcga:
      return BgiDriver::kCga;
    case kHercMono:
      return BgiDriver::kHerc;
    case kAtt400:
      return BgiDriver::kAtt;
    case kPc3270:
      return BgiDriver::kPc3270;
    // Takes 3, 4, 5 and 9, but also any number that KnownDriver refuses, so the result means
    // something only for a known driver.
    default:
      return BgiDriver::kEgaVga;
  }
}

std::string_view DriverFileName(BgiDriver image) {
  switch (image) {
    case BgiDriver::kCga:
      return "CGA.BGI";
    case BgiDriver::kEgaVga:
      return "EGAVGA.BGI";
    case BgiDriver::kHerc:
      return "HERC.BGI";
    case BgiDriver::kAtt:
      return "ATT.BGI";
    case BgiDriver::kPc3270:
      return "PC3270.BGI";
  }
  return {};
}

// Gives the lowest number that ImageOf maps to the image: kEgaVga serves 3, 4, 5 and 9 and yields
// 3. Going from 9 to its image and back therefore gives 3, not 9.
int FirstDriverOf(BgiDriver image) {
  switch (image) {
    case BgiDriver::kCga:
      return kCga;
    case BgiDriver::kEgaVga:
      return kEga;
    case BgiDriver::kHerc:
      return kHercMono;
    case BgiDriver::kAtt:
      return kAtt400;
    case BgiDriver::kPc3270:
      return kPc3270;
  }
  return kCga;
}

}  // namespace velbor
