#pragma once
// UTF-8 one character at a time, for the host's names and texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace velbor {

struct DecodedCharacter {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes taken
};

// The character at the front of `text`; nullopt for a byte that starts no valid UTF-8 sequence
// (an overlong form, a surrogate, a sequence cut short).
std::optional<DecodedCharacter> DecodeUtf8Character(std::string_view text);
void AppendUtf8(std::string& out, char32_t code_point);

// Whether every byte is below 0x80: most names and every line of a pass, which each conversion
// passes through untouched. Eight bytes a step, as this runs over every block of a transcript.
inline bool IsAscii(std::string_view text) {
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + sizeof high <= text.size(); at += sizeof high) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    high |= word;
  }
  for (; at < text.size(); ++at) high |= static_cast<unsigned char>(text[at]);
  return (high & 0x8080808080808080u) == 0;
}

}  // namespace velbor
