#pragma once
// The DOS open-mode byte: access in bits 0-2, sharing in bits 4-6.
#include <cstdint>

namespace velbor {

enum class Access : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class Sharing : std::uint8_t {
  kCompatibility = 0,
  kDenyAll = 1,
  kDenyWrite = 2,
  kDenyRead = 3,
  kDenyNone = 4
};

struct OpenMode {
  std::uint8_t byte = 2;  // read and write, compatibility mode

  constexpr Access access() const { return static_cast<Access>(byte & 0x07); }
  constexpr Sharing sharing() const { return static_cast<Sharing>((byte >> 4) & 0x07); }
  static constexpr OpenMode Of(Access access, Sharing sharing) {
    return OpenMode{static_cast<std::uint8_t>(static_cast<unsigned>(access) |
                                              (static_cast<unsigned>(sharing) << 4))};
  }
};

}  // namespace velbor
