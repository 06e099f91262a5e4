#pragma once
// Code page 437 as the PC's screen shows it: the Unicode glyph of every cell, pictures for the
// control bytes too, for every presenter that shows the grid or the console's text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "codepage/utf8.hpp"

namespace velbor {

// Bytes 32-126: characters that are themselves in ASCII, code page 437 and UTF-8 alike.
constexpr bool IsPrintableAscii(std::uint8_t character) {
  return character >= 0x20 && character < 0x7F;
}

// How many bytes at the front of `bytes` are printable ASCII: the most of what the programs
// write, which the console and the transcript take whole. Eight bytes a step.
inline std::size_t PrintableAsciiPrefix(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    // A byte below 0x20 (its high bit set by the subtraction while it was clear), or one from
    // 0x7F up (0x7F + 1 or the byte itself has the high bit). A borrow or carry runs only from
    // such a byte to those above it: the lowest mark is the first of them.
    const std::uint64_t below = (word - 0x20 * kOnes) & ~word & kHighs;
    const std::uint64_t above = (word | (word + kOnes)) & kHighs;
    if (const std::uint64_t marks = below | above; marks != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      }
      break;
    }
  }
  while (at < bytes.size() && IsPrintableAscii(static_cast<std::uint8_t>(bytes[at]))) ++at;
  return at;
}

char32_t Cp437ToUnicode(std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::string_view characters);

}  // namespace velbor
