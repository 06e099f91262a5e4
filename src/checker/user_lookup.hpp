#pragma once
// Which records velbor --explain is asked about: "#N" for record N (from 0, as the user file and
// velbor's messages count them), anything else a user's name, letter case ignored as DOS folds
// the letters of the board's code page. The name comes from the command line in the locale's
// characters and is taken into the board's code page; one with a character the code page lacks
// finds no record.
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
