#pragma once
// Code page 437 as Unicode, for every presenter that shows the grid or the console's text.
#include <cstdint>
#include <string>
#include <string_view>

namespace velbor {

// Bytes 32-126: characters that are themselves in ASCII, code page 437 and UTF-8 alike.
constexpr bool IsPrintableAscii(std::uint8_t character) {
  return character >= 0x20 && character < 0x7F;
}

char32_t Cp437ToUnicode(std::uint8_t character);
void AppendUtf8(std::string& out, char32_t code_point);
void AppendCp437AsUtf8(std::string& out, std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::string_view characters);

}  // namespace velbor
