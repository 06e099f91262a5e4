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

// Bytes are taken eight at a time: each byte that ends the run is found at every place of a word
// and of the tail behind the last whole word, where the ones beside it are printable.
TEST(Cp437, the_printable_ascii_run_ends_at_the_first_byte_outside_it_wherever_it_stands) {
  for (const int stop : {0x00, 0x0A, 0x1F, 0x7F, 0x80, 0x9B, 0xFE, 0xFF}) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string bytes(19, ' ');
      bytes[0] = '~';  // 0x7E, the last printable
      bytes[18] = '!';
      bytes[at] = static_cast<char>(stop);
      EXPECT_EQ(PrintableAsciiPrefix(bytes), at) << stop << " at " << at;
      EXPECT_EQ(PrintableAsciiPrefix(std::string_view(bytes).substr(0, at)), at) << stop;
      EXPECT_EQ(IsAscii(bytes), stop < 0x80) << stop << " at " << at;
    }
  }
  EXPECT_EQ(PrintableAsciiPrefix(""), 0u);
  EXPECT_TRUE(IsAscii(""));
}

}  // namespace
}  // namespace velbor::test
