#include "checker/user_lookup.hpp"

#include <algorithm>
#include <charconv>

#include "codepage/host_text.hpp"

namespace velbor::checker {

namespace {

// The name as the board stores it; nullopt when the code page lacks one of its characters, so that
// no record can match.
std::optional<std::string> InBoardCodePage(std::string_view given) {
  BoardTextOrLack board = LocaleToBoard(given);
  if (board.lacking) return std::nullopt;
  return std::move(board.text);
}

// Letter case as DOS folds it in the board's code page: "müller" finds "MÜLLER".
bool SameName(std::string_view a, std::string_view b) {
  const CodePage& code_page = BoardCodePage();
  return std::ranges::equal(a, b, [&](char x, char y) {
    return code_page.DosUpper(static_cast<std::uint8_t>(x)) ==
           code_page.DosUpper(static_cast<std::uint8_t>(y));
  });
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
  lookup.name = InBoardCodePage(given);
  return lookup;
}

}  // namespace velbor::checker
