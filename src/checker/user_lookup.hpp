#pragma once
// Which records velbor --explain is asked about: "#N" for record N (from 0, as the user file and
// velbor's messages count them), anything else a user's name, matched as the board matches names:
// letter case ignored in ASCII only. The name comes from the host's command line in UTF-8 and is
// taken to code page 437, the board's, character by character; bytes that are no UTF-8 are taken
// as the board's own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbor::checker {

struct UserLookup {
  std::string given;                    // as on the command line
  std::optional<std::uint64_t> number;  // "#N"
  std::optional<std::string> name;  // in code page 437; none when a character has no place there

  bool Matches(std::uint64_t n, std::string_view user_name) const;
};

UserLookup LookupOf(std::string_view given);

}  // namespace velbor::checker
