#pragma once
// Code page 437 and Unicode, from one table both ways: for every presenter that shows the grid or
// the console's text, and for the keyboard that takes typed UTF-8 characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/utf8.hpp"

namespace velbor {

// Bytes 32-126: characters that are themselves in ASCII, code page 437 and UTF-8 alike.
constexpr bool IsPrintableAscii(std::uint8_t character) {
  return character >= 0x20 && character < 0x7F;
}

char32_t Cp437ToUnicode(std::uint8_t character);
// The character of 128-255 that shows as the code point; nullopt for every other code point. The
// pictures of 0-31 and 127 are not given back: typed, they would be controls (♥ is Ctrl-C).
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);
void AppendCp437AsUtf8(std::string& out, std::uint8_t character);
void AppendCp437AsUtf8(std::string& out, std::string_view characters);

}  // namespace velbor
