#pragma once
// UTF-8 one character at a time, for the host's names and texts.
#include <cstddef>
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

}  // namespace velbor
