#include "codepage/board_code_page.hpp"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "codepage/host_text.hpp"
#include "codepage/utf8.hpp"

namespace velbor {
namespace {

constexpr char32_t kUndefined = 0xFFFFFFFF;
constexpr int kDefaultCodePage = 437;
// Case is folded in the Latin letters only, as DOS's tables do: the Greek letters of 437 keep
// theirs (its "σ" is no "Σ" to DOS).
constexpr char32_t kLatinEnd = 0x180;

std::uint8_t AsciiUpperByte(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

// Each byte as the code page's character: kUndefined where it has none; nullopt for a code page
// that is no DOS one (more than one byte to a character, or no ASCII in its lower half).
std::optional<std::array<char32_t, 256>> ReadCharacters(int number) {
  const std::string name = "CP" + std::to_string(number);
  const iconv_t convert = ::iconv_open("WCHAR_T", name.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's failure
  if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<char32_t, 256> characters{};
  bool single_byte = true;
  for (int byte = 0; byte < 256 && single_byte; ++byte) {
    char in = static_cast<char>(byte);
    wchar_t out[2] = {};
    char* in_at = &in;
    std::size_t in_left = 1;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = ::iconv(convert, &in_at, &in_left, &out_at, &out_left);
    const std::size_t made = (sizeof out - out_left) / sizeof(wchar_t);
    if (done == static_cast<std::size_t>(-1) && errno == EILSEQ) {
      characters[static_cast<std::size_t>(byte)] = kUndefined;
    } else if (done == static_cast<std::size_t>(-1) || made != 1) {
      single_byte = false;  // a lead byte of a longer character
    } else {
      characters[static_cast<std::size_t>(byte)] = static_cast<char32_t>(out[0]);
    }
    if (byte < 0x80 && characters[static_cast<std::size_t>(byte)] != static_cast<char32_t>(byte)) {
      single_byte = false;
    }
  }
  ::iconv_close(convert);
  if (!single_byte) return std::nullopt;
  return characters;
}

}  // namespace

std::optional<CodePage> CodePage::Open(int number) {
  std::optional<std::array<char32_t, 256>> characters = ReadCharacters(number);
  if (!characters) return std::nullopt;
  CodePage page;
  page.number_ = number;
  page.characters_ = *characters;
  for (int byte = 0x80; byte < 256; ++byte) {
    const char32_t character = page.characters_[static_cast<std::size_t>(byte)];
    if (character != kUndefined) {
      page.by_character_.push_back({character, static_cast<std::uint8_t>(byte)});
    }
  }
  std::sort(page.by_character_.begin(), page.by_character_.end(),
            [](const ByCharacter& a, const ByCharacter& b) { return a.character < b.character; });
  // The letters' case as Unicode has it, from a locale that knows every letter whatever the
  // host's is.
  const locale_t letters = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  for (int byte = 0; byte < 256; ++byte) {
    const auto index = static_cast<std::size_t>(byte);
    page.upper_[index] = AsciiUpperByte(static_cast<std::uint8_t>(byte));
    const char32_t character = page.characters_[index];
    if (byte < 0x80 || character >= kLatinEnd || letters == static_cast<locale_t>(nullptr)) {
      continue;
    }
    const auto upper = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(character), letters));
    if (upper == character) continue;
    if (const std::optional<std::uint8_t> capital = page.ByteOf(upper)) {
      page.upper_[index] = *capital;
      continue;
    }
    // No capital of its own: the capital without its accent, as DOS's tables have it.
    std::string letter;
    AppendUtf8(letter, upper);
    const std::string plain = AsciiStandIn(letter);
    if (plain.size() == 1 && plain[0] >= 'A' && plain[0] <= 'Z') {
      page.upper_[index] = static_cast<std::uint8_t>(plain[0]);
    }
  }
  if (letters != static_cast<locale_t>(nullptr)) ::freelocale(letters);
  return page;
}

CodePage CodePage::AsciiOnly() {
  CodePage page;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    page.characters_[byte] = byte < 0x80 ? static_cast<char32_t>(byte) : kUndefined;
    page.upper_[byte] = AsciiUpperByte(static_cast<std::uint8_t>(byte));
  }
  return page;
}

std::optional<char32_t> CodePage::CharacterOf(std::uint8_t byte) const {
  const char32_t character = characters_[byte];
  if (character == kUndefined) return std::nullopt;
  return character;
}

std::optional<std::uint8_t> CodePage::ByteOf(char32_t character) const {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  const auto found = std::lower_bound(
      by_character_.begin(), by_character_.end(), character,
      [](const ByCharacter& entry, char32_t wanted) { return entry.character < wanted; });
  if (found == by_character_.end() || found->character != character) return std::nullopt;
  return found->byte;
}

namespace {

CodePage& Selected() {
  // 437 is in every glibc's iconv; a host without its modules gets ASCII, each byte above it
  // undefined.
  static CodePage page = CodePage::Open(kDefaultCodePage).value_or(CodePage::AsciiOnly());
  return page;
}

}  // namespace

const CodePage& BoardCodePage() {
  return Selected();
}

bool SelectBoardCodePage(int number) {
  std::optional<CodePage> page = CodePage::Open(number);
  if (!page) return false;
  Selected() = std::move(*page);
  return true;
}

std::string BoardToUtf8(std::string_view board_text) {
  if (IsAscii(board_text)) return std::string(board_text);
  const CodePage& page = BoardCodePage();
  std::string utf8;
  utf8.reserve(board_text.size() * 2);
  for (const char c : board_text) {
    AppendUtf8(utf8, page.CharacterOf(static_cast<std::uint8_t>(c)).value_or(U'?'));
  }
  return utf8;
}

BoardTextOrLack Utf8ToBoard(std::string_view utf8) {
  BoardTextOrLack result;
  const CodePage& page = BoardCodePage();
  while (!utf8.empty()) {
    const std::optional<DecodedCharacter> decoded = DecodeUtf8Character(utf8);
    if (!decoded) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<unsigned char>(utf8[0]));
      result.lacking = byte;
      return result;
    }
    const std::optional<std::uint8_t> byte = page.ByteOf(decoded->code_point);
    if (!byte) {
      result.lacking = std::string(utf8.substr(0, decoded->length));
      return result;
    }
    result.text += static_cast<char>(*byte);
    utf8.remove_prefix(decoded->length);
  }
  return result;
}

std::string Utf8AsBoardText(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const CodePage& page = BoardCodePage();
  std::string text;
  while (!utf8.empty()) {
    const std::optional<DecodedCharacter> decoded = DecodeUtf8Character(utf8);
    const std::size_t length = decoded ? decoded->length : 1;
    const std::optional<std::uint8_t> byte =
        decoded ? page.ByteOf(decoded->code_point) : std::nullopt;
    if (byte) {
      text += static_cast<char>(*byte);
    } else {
      const std::string plain = decoded ? AsciiStandIn(utf8.substr(0, length)) : "?";
      text += plain.empty() ? "?" : plain;
    }
    utf8.remove_prefix(length);
  }
  return text;
}

std::optional<std::string> HostNameAsDos(std::string_view host_name) {
  if (IsAscii(host_name)) return std::string(host_name);
  BoardTextOrLack dos = Utf8ToBoard(host_name);
  if (dos.lacking) return std::nullopt;
  return std::move(dos.text);
}

}  // namespace velbor
