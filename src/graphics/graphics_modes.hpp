#pragma once
// Displays, the five driver images that serve them, and the graphics modes of each driver.
// Driver numbers are those InitGraph takes and writes back (0 asks for detection).
#include <array>
#include <optional>
#include <string_view>

namespace velbor {

// What detection finds; kNone is a display that no driver serves (text only).
enum class DisplayKind {
  kNone,
  kCga,
  kMcga,
  kEga,
  kEga64,
  kEgaMono,
  kHercules,
  kAtt400,
  kVga,
  kPc3270
};

// The driver images held in memory, in the order they are registered.
enum class BgiDriver { kCga, kEgaVga, kHerc, kAtt, kPc3270 };
inline constexpr std::array<BgiDriver, 5> kBgiDrivers{
    BgiDriver::kCga, BgiDriver::kEgaVga, BgiDriver::kHerc, BgiDriver::kAtt, BgiDriver::kPc3270};

struct GraphicsMode {
  int driver = 0;
  int mode = 0;
  int width = 0;
  int height = 0;
  int max_colour = 0;  // 2^n - 1, so a colour number is masked with it
  int aspect = 10000;  // vertical radius of a circle = radius * aspect / 10000
};

// The driver and default mode that serve a display; none for kNone.
std::optional<GraphicsMode> DefaultMode(DisplayKind display);
// A mode of a driver; none when the driver has no such mode.
std::optional<GraphicsMode> FindMode(int driver, int mode);
bool KnownDriver(int driver);
// The image that holds a known driver, and the file it would be loaded from.
BgiDriver ImageOf(int driver);
std::string_view DriverFileName(BgiDriver image);
// The driver number that registering an image hands back.
int FirstDriverOf(BgiDriver image);

}  // namespace velbor
