#include "checker/user_lookup.hpp"

#include <algorithm>
#include <charconv>

#include "ascii/ascii_case.hpp"
#include "screen/cp437.hpp"

namespace velbor::checker {

namespace {

// The code point of the UTF-8 sequence at `at`, and its length; nullopt for bytes that are none.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return std::make_pair(code_point, length);
}

std::optional<std::string> InCp437(std::string_view given) {
  std::string name;
  for (std::size_t at = 0; at < given.size();) {
    const auto byte = static_cast<std::uint8_t>(given[at]);
    const auto sequence = byte < 0x80 ? std::nullopt : Utf8At(given, at);
    if (!sequence) {
      name += given[at++];
      continue;
    }
    const std::optional<std::uint8_t> character = UnicodeToCp437(sequence->first);
    if (!character) return std::nullopt;
    name += static_cast<char>(*character);
    at += sequence->second;
  }
  return name;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

bool UserLookup::Matches(std::uint64_t n, std::string_view user_name) const {
  if (number) return *number == n;
  return name && SameName(*name, user_name);
}

UserLookup LookupOf(std::string_view given) {
  UserLookup lookup;
  lookup.given = std::string(given);
  if (given.size() > 1 && given.front() == '#') {
    std::uint64_t n = 0;
    const std::string_view digits = given.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error == std::errc() && end == digits.data() + digits.size()) {
      lookup.number = n;
      return lookup;
    }
  }
  lookup.name = InCp437(given);
  return lookup;
}

}  // namespace velbor::checker
