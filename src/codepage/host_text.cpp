#include "codepage/host_text.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <utility>

#include "codepage/utf8.hpp"

namespace velbor {
namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is iconv_open's failure
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

std::string Codeset() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "ANSI_X3.4-1968";
}

// The stand-ins come from the transliteration of C.UTF-8, which knows every Latin letter, also
// where the host's locale (C) knows none; the conversion runs in it for its length only.
class InStandInLocale {
 public:
  InStandInLocale() {
    static const locale_t kStandIns =
        ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (kStandIns != static_cast<locale_t>(nullptr)) previous_ = ::uselocale(kStandIns);
  }
  ~InStandInLocale() {
    if (previous_ != static_cast<locale_t>(nullptr)) ::uselocale(previous_);
  }
  InStandInLocale(const InStandInLocale&) = delete;
  InStandInLocale& operator=(const InStandInLocale&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

// UTF-8 through `convert` (to a character set with //TRANSLIT): a character it cannot take, or
// a byte that is no UTF-8, as '?'.
std::string Transliterated(iconv_t convert, std::string_view utf8) {
  if (convert == kNoConverter) {  // a host without the converter: '?' for each character
    std::string ascii;
    while (!utf8.empty()) {
      const std::optional<DecodedCharacter> decoded = DecodeUtf8Character(utf8);
      const bool plain = decoded && decoded->code_point < 0x80;
      ascii += plain ? utf8[0] : '?';
      utf8.remove_prefix(decoded ? decoded->length : 1);
    }
    return ascii;
  }
  const InStandInLocale stand_ins;
  std::string out;
  std::string in(utf8);
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char buffer[256];
  ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = ::iconv(convert, &in_at, &in_left, &out_at, &out_left);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(out_at - buffer));
    if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // A character without a stand-in, or no character at all: '?' for it, and on after it.
    const std::optional<DecodedCharacter> decoded =
        DecodeUtf8Character(std::string_view(in_at, in_left));
    const std::size_t skip = decoded ? decoded->length : 1;
    out += '?';
    in_at += skip;
    in_left -= skip;
  }
  return out;
}

struct HostCharset {
  bool utf8 = true;
  iconv_t to_host = kNoConverter;    // UTF-8 to the locale's, for a locale that is not UTF-8
  iconv_t from_host = kNoConverter;  // the other way
};

HostCharset& Charset() {
  static HostCharset charset;
  return charset;
}

iconv_t AsciiConverter() {
  static const iconv_t kToAscii = ::iconv_open("ASCII//TRANSLIT", "UTF-8");
  return kToAscii;
}

}  // namespace

void TakeHostLocale() {
  static bool taken = false;  // once: the mains take it before the command line, as the rest may
  if (taken) return;
  taken = true;
  std::setlocale(LC_ALL, "");
  // Numbers stay as DOS writes them ("1.5", not "1,5"): only the characters follow the host.
  std::setlocale(LC_NUMERIC, "C");
  HostCharset& charset = Charset();
  const std::string codeset = Codeset();
  charset.utf8 = codeset == "UTF-8";
  if (charset.utf8) return;
  charset.to_host = ::iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  charset.from_host = ::iconv_open("UTF-8", codeset.c_str());
}

bool HostIsUtf8() {
  return Charset().utf8;
}

std::string HostCharsetName() {
  return Codeset();
}

std::string HostText(std::string_view utf8) {
  std::string converted;
  return std::string(HostTextIn(utf8, converted));
}

std::string_view HostTextIn(std::string_view utf8, std::string& converted) {
  if (IsAscii(utf8)) return utf8;
  std::string valid;
  valid.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::optional<DecodedCharacter> decoded = DecodeUtf8Character(utf8);
    const std::size_t length = decoded ? decoded->length : 1;
    // A C1 control (U+0080-U+009F) steers a terminal as an escape does ("\u009b" is CSI).
    if (decoded && (decoded->code_point < 0x80 || decoded->code_point > 0x9F)) {
      valid.append(utf8.substr(0, length));
    } else {
      valid += '?';
    }
    utf8.remove_prefix(length);
  }
  converted = HostIsUtf8() ? std::move(valid) : Transliterated(Charset().to_host, valid);
  return converted;
}

std::string AsciiStandIn(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Transliterated(AsciiConverter(), utf8);
}

namespace {

// Text of the locale as UTF-8. A byte that is no character of it ends the text there, with the
// byte ("\xNN") in `unread`; without `unread` it stands as '?'.
std::string FromLocale(std::string_view locale_text, std::string* unread) {
  if (HostIsUtf8() || IsAscii(locale_text)) return std::string(locale_text);
  const iconv_t convert = Charset().from_host;
  std::string utf8;
  std::string in(locale_text);
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char buffer[256];
  if (convert != kNoConverter) ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = convert == kNoConverter
                                 ? static_cast<std::size_t>(-1)
                                 : ::iconv(convert, &in_at, &in_left, &out_at, &out_left);
    const int error = convert == kNoConverter ? EILSEQ : errno;
    utf8.append(buffer, static_cast<std::size_t>(out_at - buffer));
    if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    if (unread != nullptr) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<unsigned char>(*in_at));
      *unread = byte;
      return utf8;
    }
    utf8 += '?';
    ++in_at;
    --in_left;
  }
  return utf8;
}

}  // namespace

std::string LocaleTextAsUtf8(std::string_view locale_text) {
  return FromLocale(locale_text, nullptr);
}

std::string LocaleTextShown(std::string_view locale_text) {
  std::string shown = HostText(LocaleTextAsUtf8(locale_text));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

BoardTextOrLack LocaleToBoard(std::string_view locale_text) {
  std::string unread;
  const std::string utf8 = FromLocale(locale_text, &unread);
  if (!unread.empty()) return {{}, unread};
  return Utf8ToBoard(utf8);
}

}  // namespace velbor
