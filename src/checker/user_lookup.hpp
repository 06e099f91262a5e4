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
  std::string shown;                    // the same as UTF-8 for the host's text, controls as '?'
  std::optional<std::uint64_t> number;  // "#N"
  std::optional<std::string> name;      // in the board's code page; none when it cannot be
  // Why there is no name: the character the code page lacks (as UTF-8), or "\xNN" for a byte
  // that is no character of the locale.
  std::optional<std::string> lacking;

  bool Matches(std::uint64_t n, std::string_view user_name) const;
};

// What is said for a lookup no record answered, as UTF-8: "no user named 'Bob' in SFUSERS.Dat",
// and why a name could not be one of the board's; `records`: how many the user file holds.
std::string NotFoundWords(const UserLookup& lookup, std::uint64_t records);

UserLookup LookupOf(std::string_view given);

}  // namespace velbor::checker
