#pragma once
// Texts as DOS records store them: one length byte, then that many 8-bit characters, in a field
// of fixed room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velbor {

// The characters of the text at `offset`. A length byte above `capacity` is taken as the
// capacity: a damaged field is never read past its room.
inline std::string_view LengthPrefixedAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                                         std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

// The first `capacity` characters of `text` (at most 255) at `offset`; the room behind them is
// left as it was.
inline void PutLengthPrefixed(std::span<std::uint8_t> bytes, std::size_t offset,
                              std::size_t capacity, std::string_view text) {
  const std::size_t length = std::min(text.size(), capacity);
  bytes[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace velbor
