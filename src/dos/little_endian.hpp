/*
 * Moves integers to and from byte spans by shifting, so the host's byte order plays no part; the
 * caller must keep offset plus sizeof(Int) within the span.
 */
#pragma once
// Integers as DOS records store them: two's complement, least significant byte first.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace velbor {

template <std::integral Int>
constexpr Int LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  using Bits = std::make_unsigned_t<Int>;
  Bits bits = 0;
  for (std::size_t i = 0; i < sizeof(Int); ++i) {
    // Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
    bits = static_cast<Bits>(bits | static_cast<Bits>(Bits{bytes[offset + i]} << (8 * i)));
  }
  return static_cast<Int>(bits);
}

template <std::integral Int>
constexpr void PutLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, Int value) {
  // As a 16-bit value, -2 becomes 0xFFFE and is stored as FE FF.
  const auto bits = static_cast<std::make_unsigned_t<Int>>(value);
  for (std::size_t i = 0; i < sizeof(Int); ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

}  // namespace velbor
