// Code page 437 as the screen draws it: the PC's glyphs, the same characters as the board's code
// page 437 has above ASCII, and pictures below it.
#include "screen/cp437.hpp"

#include <gtest/gtest.h>

#include "codepage/board_code_page.hpp"

namespace velbor::test {
namespace {

TEST(Cp437, the_screens_glyphs_above_ascii_are_the_code_pages_characters) {
  const std::optional<CodePage> cp437 = CodePage::Open(437);
  ASSERT_TRUE(cp437.has_value());
  for (int character = 128; character < 256; ++character) {
    const auto byte = static_cast<std::uint8_t>(character);
    EXPECT_EQ(std::optional<char32_t>(Cp437ToUnicode(byte)), cp437->CharacterOf(byte)) << character;
  }
}

// Below ASCII's letters the screen shows pictures where the board's text has controls; typed,
// a picture never becomes the control (♥ is no Ctrl-C).
TEST(Cp437, control_bytes_are_pictures_on_the_screen_and_never_typed) {
  const std::optional<CodePage> cp437 = CodePage::Open(437);
  ASSERT_TRUE(cp437.has_value());
  EXPECT_EQ(Cp437ToUnicode(3), U'\u2665');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(cp437->CharacterOf(3), U'\x03');
  for (const char32_t picture : {U'\u263A', U'\u2665', U'\u2302'}) {
    EXPECT_EQ(cp437->ByteOf(picture), std::nullopt) << static_cast<unsigned>(picture);
  }
}

}  // namespace
}  // namespace velbor::test
