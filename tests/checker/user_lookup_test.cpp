// --explain's lookups: "#N" a record's number, anything else a name taken from the command line's
// UTF-8 to the board's code page 437 and matched with ASCII case folded, as the board matches.
#include "checker/user_lookup.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velbor::test {
namespace {

using checker::LookupOf;

TEST(UserLookup, matches_a_number_or_a_name_as_the_board_does) {
  struct Case {
    const char* given;
    std::uint64_t n;
    std::string user_name;  // code page 437
    bool matches;
  };
  const Case cases[] = {
      {"#0", 0, "Anyone", true},
      {"#12", 11, "#12", false},  // a number is no name
      {"#12x", 0, "#12x", true},  // not a number: a name
      {"#", 0, "#", true},
      {"#-1", 0, "#-1", true},
      {"bob smith", 3, "BOB SMITH", true},
      {"Bob Smith", 3, "Bob Smith ", false},  // the whole name, not a part
      {"Bob", 3, "Bob Smith", false},
      {"\u00c9mile", 0, "\x90mile", true},   // É is 0x90
      {"\u00e9mile", 0, "\x90mile", true},   // é is 0x82, which DOS folds to É
      {"\u00fcller", 0, "\x9aLLER", true},   // ü 0x81 to Ü 0x9A
      {"\u00e2me", 0, "Ame", true},          // â has no capital in 437: DOS folds it to A
      {"\x90mile", 0, "\x90mile", false},    // no UTF-8: no character of the locale
      {"\xc3", 0, "\xc3", false},            // a sequence cut short
      {"\u20ac", 0, "\xe2\x82\xac", false},  // no place in code page 437: matches none
      {"", 0, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupOf(c.given).Matches(c.n, c.user_name), c.matches) << c.given;
  }
}

}  // namespace
}  // namespace velbor::test
