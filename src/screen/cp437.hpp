#pragma once
// Code page 437 as the PC's screen shows it: the Unicode glyph of every cell, pictures for the
// control bytes too, for every presenter that shows the grid or the console's text.
#include <cstdint>
#include <string>
#include <string_view>

#include "codepage/utf8.hpp"

namespace velbor {

// Bytes 32-126: characters that are themselves in ASCII, code page 437 and UTF-8 alike.
constexpr bool IsPrintableAscii(std::uint8_t character) {
  return character >= 0x20 && character < 0x7F;
}

char32_t Cp437ToUnicode(std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::string_view characters);

}  // namespace velbor
