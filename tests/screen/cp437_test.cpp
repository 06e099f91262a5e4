// Code page 437 and Unicode: the one table read both ways.
#include "screen/cp437.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace velbor::test {
namespace {

// A byte survives the trip there and back only while no two of the 128 upper characters share a
// code point; a duplicate would fail for one of them.
TEST(Cp437, every_character_above_ascii_comes_back_from_its_code_point) {
  // An int, since a std::uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int character = 128; character < 256; ++character) {
    const auto byte = static_cast<std::uint8_t>(character);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte) << character;
  }
}

struct CodePointCase {
  const char* name;
  char32_t code_point;
  std::optional<std::uint8_t> character;
};

// Narrower than the other direction: U+263A pictures character 1, yet gives nullopt because 1 lies
// below 128.
TEST(Cp437, code_points_give_characters_above_ascii_only) {
  const CodePointCase cases[] = {
      {"e_acute", U'\u00E9', 0x82},
      {"dark_shade", U'\u2593', 178},
      {"no_break_space_the_last", U'\u00A0', 255},
      {"c_cedilla_the_first", U'\u00C7', 128},
      {"ascii_letter", U'A', std::nullopt},
      {"smiley_picture_of_1", U'\u263A', std::nullopt},
      {"heart_picture_of_ctrl_c", U'\u2665', std::nullopt},
      {"house_picture_of_127", U'\u2302', std::nullopt},
      {"euro_not_in_the_code_page", U'\u20AC', std::nullopt},
      {"zero", U'\0', std::nullopt},
      {"beyond_the_table", U'\U0001F600', std::nullopt},
  };
  for (const CodePointCase& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.code_point), c.character) << c.name;
  }
}

}  // namespace
}  // namespace velbor::test
