#include "checker/user_lookup.hpp"

#include <algorithm>
#include <charconv>

#include "codepage/host_text.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::checker {

namespace {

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
  lookup.shown = PrintableText(LocaleTextAsUtf8(given));
  if (given.size() > 1 && given.front() == '#') {
    std::uint64_t n = 0;
    const std::string_view digits = given.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error == std::errc() && end == digits.data() + digits.size()) {
      lookup.number = n;
      return lookup;
    }
  }
  // The name as the board stores it; none when the code page lacks one of its characters, so
  // that no record can match.
  BoardTextOrLack board = LocaleToBoard(given);
  if (board.lacking) {
    lookup.lacking = std::move(board.lacking);
  } else {
    lookup.name = std::move(board.text);
  }
  return lookup;
}

std::string NotFoundWords(const UserLookup& lookup, std::uint64_t records) {
  if (lookup.number) {
    return "no record #" + std::to_string(*lookup.number) + " in SFUSERS.Dat (it holds " +
           std::to_string(records) + ")";
  }
  std::string words = "no user named '" + lookup.shown + "' in SFUSERS.Dat";
  if (!lookup.lacking) return words;
  if (lookup.lacking->starts_with("\\x")) {
    const std::string other_locale =
        HostIsUtf8() ? "" : "a UTF-8 locale, e.g. LC_ALL=C.UTF-8, reads UTF-8; ";
    return words + ": it has the byte " + *lookup.lacking + ", no character of the locale's " +
           HostCharsetName() + " (" + other_locale + "'#N' names record N)";
  }
  return words + ": it has '" + PrintableText(*lookup.lacking) + "', which code page " +
         std::to_string(BoardCodePage().number()) + " lacks (--codepage chooses another)";
}

}  // namespace velbor::checker
