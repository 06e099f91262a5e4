#pragma once
// The record that write i of a storm of the board peer goes to: the same sequence in the peer and
// in the test that checks what the storm left behind.
#include <cstdint>

namespace velbor::peer {

constexpr std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

constexpr std::uint64_t StormRecord(std::uint64_t seed, std::uint64_t i, std::uint64_t records) {
  return SplitMix64(seed + i) % records;
}

// The value write i leaves in its record.
constexpr std::uint32_t StormValue(std::uint64_t i) {
  return static_cast<std::uint32_t>(i + 1);
}

}  // namespace velbor::peer
