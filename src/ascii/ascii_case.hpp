#pragma once
// Letter case in ASCII only, as the editor takes keys and answers and drive letters are read: a..z
// and A..Z change, every other byte stays as it is. DOS names fold the code page's letters too
// (src/codepage).
#include <cstdint>

namespace velbor {

constexpr std::uint8_t AsciiUpper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
constexpr std::uint8_t AsciiLower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return static_cast<char>(AsciiUpper(static_cast<std::uint8_t>(c)));
}
constexpr char AsciiLower(char c) {
  return static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c)));
}

}  // namespace velbor
