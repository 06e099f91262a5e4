// The board's code pages as iconv gives them, and letter case as DOS folds it in names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codepage/board_code_page.hpp"
#include "codepage/host_text.hpp"

namespace velbor {
namespace {

struct UpperCase {
  int code_page;
  std::uint8_t byte;
  std::uint8_t upper;
  const char* name;
};

// DOS's upper-case tables: a letter's capital where the code page has one, else the capital
// without its accent; what is no Latin letter stays.
TEST(CodePage, dos_folds_letters_to_their_capitals_or_the_plain_capital) {
  const UpperCase cases[] = {
      {437, 'a', 'A', "ascii"},
      {437, 'Z', 'Z', "ascii_capital"},
      {437, '{', '{', "ascii_sign"},
      {437, 0x94, 0x99, "o_umlaut"},
      {437, 0x81, 0x9A, "u_umlaut"},
      {437, 0x82, 0x90, "e_acute"},
      {437, 0x84, 0x8E, "a_umlaut"},
      {437, 0x86, 0x8F, "a_ring"},
      {437, 0x87, 0x80, "c_cedilla"},
      {437, 0x91, 0x92, "ae"},
      {437, 0xA4, 0xA5, "n_tilde"},
      {437, 0x83, 'A', "a_circumflex_has_no_capital"},
      {437, 0x8A, 'E', "e_grave_has_no_capital"},
      {437, 0x98, 'Y', "y_diaeresis_has_no_capital"},
      {437, 0xA0, 'A', "a_acute_has_no_capital"},
      {437, 0x99, 0x99, "o_umlaut_capital"},
      {437, 0xE1, 0xE1, "sharp_s"},
      {437, 0xE5, 0xE5, "sigma_is_no_latin_letter"},
      {437, 0x9B, 0x9B, "cent"},
      {437, 0xC9, 0xC9, "box_drawing"},
      {850, 0x9B, 0x9D, "o_slash"},
      {850, 0x83, 0xB6, "a_circumflex"},
      {850, 0xA0, 0xB5, "a_acute"},
      {850, 0x94, 0x99, "o_umlaut"},
      {865, 0x9B, 0x9D, "o_slash_nordic"},
      {865, 0x86, 0x8F, "a_ring_nordic"},
  };
  for (const UpperCase& c : cases) {
    const std::optional<CodePage> page = CodePage::Open(c.code_page);
    ASSERT_TRUE(page.has_value()) << c.code_page;
    EXPECT_EQ(page->DosUpper(c.byte), c.upper) << c.code_page << " " << c.name;
  }
}

TEST(CodePage, bytes_are_the_characters_iconv_gives_and_back) {
  const std::optional<CodePage> cp437 = CodePage::Open(437);
  const std::optional<CodePage> cp850 = CodePage::Open(850);
  ASSERT_TRUE(cp437 && cp850);
  EXPECT_EQ(cp437->CharacterOf(0x9B), U'\u00A2');  // ¢
  EXPECT_EQ(cp850->CharacterOf(0x9B), U'\u00F8');  // ø
  EXPECT_EQ(cp437->CharacterOf(0x1B), U'\x1B');    // controls are themselves
  EXPECT_EQ(cp437->ByteOf(U'\u00D6'), 0x99);       // Ö
  EXPECT_EQ(cp437->ByteOf(U'\u00F8'), std::nullopt);
  EXPECT_EQ(cp850->ByteOf(U'\u00F8'), 0x9B);
  EXPECT_EQ(cp850->ByteOf(U'\u20AC'), std::nullopt);  // €: 858's, not 850's
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    ASSERT_TRUE(cp437->CharacterOf(b).has_value()) << byte;
    EXPECT_EQ(cp437->ByteOf(*cp437->CharacterOf(b)), b) << byte;
  }
}

TEST(CodePage, only_dos_code_pages_of_one_byte_a_character_open) {
  EXPECT_TRUE(CodePage::Open(865).has_value());
  EXPECT_TRUE(CodePage::Open(852).has_value());
  EXPECT_FALSE(CodePage::Open(932).has_value());    // two bytes to a character
  EXPECT_FALSE(CodePage::Open(37).has_value());     // EBCDIC: no ASCII in its lower half
  EXPECT_FALSE(CodePage::Open(12345).has_value());  // none
}

TEST(BoardText, utf8_comes_in_as_the_code_pages_bytes_or_names_what_it_lacks) {
  const BoardTextOrLack umlauts = Utf8ToBoard("d:\\sf\\WÖRK");
  EXPECT_EQ(umlauts.text, "d:\\sf\\W\x99RK");
  EXPECT_FALSE(umlauts.lacking.has_value());
  EXPECT_EQ(Utf8ToBoard("a€b").lacking, "€");
  EXPECT_EQ(Utf8ToBoard("a\xC3").lacking, "\\xC3");     // cut short
  EXPECT_EQ(Utf8ToBoard("\xC0\x80").lacking, "\\xC0");  // an overlong NUL
  EXPECT_EQ(BoardToUtf8("JOS\x90 M\x9aLLER"), "JOSÉ MÜLLER");
  EXPECT_EQ(HostNameAsDos("SFÖ"), "SF\x99");
  EXPECT_EQ(HostNameAsDos("Жук"), std::nullopt);
}

// A host path for a line of the board's text, which BoardToUtf8 gives back once.
TEST(BoardText, a_host_path_goes_into_the_code_page_with_stand_ins_for_what_it_lacks) {
  const struct {
    const char* utf8;
    const char* board;
  } cases[] = {
      {"/srv/bbs/WORK", "/srv/bbs/WORK"},
      {"/srv/bbs/SFÖ/WÖRK", "/srv/bbs/SF\x99/W\x99RK"},
      {"/srv/€uro/Straße",
       "/srv/EURuro/Stra\xe1"
       "e"},                      // ß is 0xE1 in 437; € has a stand-in
      {"/srv/Жук", "/srv/???"},   // neither a byte nor a stand-in
      {"/srv/a\xFF", "/srv/a?"},  // no UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8AsBoardText(c.utf8), c.board) << c.utf8;
  }
  EXPECT_EQ(BoardToUtf8(Utf8AsBoardText("/srv/bbs/SFÖ")), "/srv/bbs/SFÖ");
}

TEST(BoardText, ascii_stand_ins_come_from_iconv_and_else_a_question_mark) {
  EXPECT_EQ(AsciiStandIn("JOSÉ MÜLLER"), "JOSE MULLER");
  EXPECT_EQ(AsciiStandIn("Straße ø ¢"), "Strasse o c");
  EXPECT_EQ(AsciiStandIn("╔═╗"), "???");
  EXPECT_EQ(AsciiStandIn("a\xFF"
                         "b"),
            "a?b");  // no UTF-8: '?' for the byte
}

// In this process the locale is not taken: UTF-8, as a test's own output is.
TEST(BoardText, host_text_is_valid_utf8_without_c1_controls) {
  EXPECT_EQ(HostText("/srv/bbs/drive-d/SFÖ"), "/srv/bbs/drive-d/SFÖ");
  EXPECT_EQ(HostText("a\xFF"
                     "b"),
            "a?b");
  EXPECT_EQ(HostText("a\xC2\x9B"
                     "2J"),
            "a?2J");                          // U+009B, CSI
  EXPECT_EQ(HostText("\x1B[2J"), "\x1B[2J");  // controls below 128 are the callers'
}

}  // namespace
}  // namespace velbor
