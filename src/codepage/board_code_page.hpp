#pragma once
// The code page of the board's data: the names in SFUSERS.Dat, the paths in velbor.cfg, the
// names of its directories as DOS sees them. 437 unless the command line chose another. Its
// characters come from the C library's iconv, read once when the code page is chosen; its letter
// case is DOS's: a..z and each accented letter to its capital where the code page has one, else
// to the capital without the accent ("é" to "É" in 437, "â" to "A").
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbor {

class CodePage {
 public:
  // The code page iconv knows as "CP<number>", when it is one of one byte a character with ASCII
  // in its lower half (as every DOS code page).
  static std::optional<CodePage> Open(int number);
  // ASCII alone, each byte above it undefined: for a host whose iconv has not even 437.
  static CodePage AsciiOnly();

  int number() const { return number_; }
  // The character a byte stands for; 0-127 are themselves (controls too); nullopt for a byte the
  // code page leaves undefined.
  std::optional<char32_t> CharacterOf(std::uint8_t byte) const;
  // The byte of a character; nullopt for one the code page lacks.
  std::optional<std::uint8_t> ByteOf(char32_t character) const;
  // The byte as DOS upper-cases it in names.
  std::uint8_t DosUpper(std::uint8_t byte) const { return upper_[byte]; }

 private:
  struct ByCharacter {
    char32_t character = 0;
    std::uint8_t byte = 0;
  };

  int number_ = 437;
  std::array<char32_t, 256> characters_{};  // kUndefined where the code page has none
  std::vector<ByCharacter> by_character_;   // sorted, for the way back
  std::array<std::uint8_t, 256> upper_{};
};

// The board's code page: 437 until SelectBoardCodePage chose another.
const CodePage& BoardCodePage();
// Whether the code page exists (see CodePage::Open); only then it becomes the board's.
bool SelectBoardCodePage(int number);

// Board text as UTF-8: each byte its character; one the code page leaves undefined as '?'.
std::string BoardToUtf8(std::string_view board_text);

// UTF-8 text in the board's code page, or the first character it cannot be: a character the code
// page lacks, or a byte that is no UTF-8.
struct BoardTextOrLack {
  std::string text;
  std::optional<std::string> lacking;  // that character as UTF-8, or "\xNN" for the byte
};
BoardTextOrLack Utf8ToBoard(std::string_view utf8);
// UTF-8 text (a host path) for a line of the board's text, which the console shows in the code
// page's glyphs and a stop's words take back through BoardToUtf8: each character its byte; one the
// code page lacks as its ASCII stand-in, '?' where there is none.
std::string Utf8AsBoardText(std::string_view utf8);

// A host name (UTF-8) as DOS sees it in the board's code page; nullopt for one it could not
// see. ASCII names stand as they are, without a look at the table.
std::optional<std::string> HostNameAsDos(std::string_view host_name);

}  // namespace velbor
