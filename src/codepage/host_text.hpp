#pragma once
// The host's side of every text: what the programs write for a person (standard output and
// error, the transcript, the lists and reports) is in the character set of the locale they run
// in; what the command line gives is read in it. Under a UTF-8 locale the board's characters are
// its code page's glyphs; under one that cannot show them (C or POSIX, as cron often runs) an
// ASCII stand-in ("JOSE MULLER"), '?' where there is none: never a byte above 127. Controls
// pass as they stand; the callers that must not let them through make them '?' first.
#include <string>
#include <string_view>

#include "codepage/board_code_page.hpp"

namespace velbor {

// The locale of the environment (LC_ALL, LC_CTYPE, LANG), taken at the start of main; later
// calls find it taken.
void TakeHostLocale();
// Whether the locale's character set is UTF-8.
bool HostIsUtf8();
// Its name, as the C library gives it ("UTF-8", "ANSI_X3.4-1968").
std::string HostCharsetName();

// UTF-8 text (a host path, a message) in the locale's character set; a byte that is no UTF-8, and
// a C1 control, as '?'.
std::string HostText(std::string_view utf8);
// The same without a copy where none is needed (ASCII text, the common case): `utf8` itself, or
// the conversion, kept in `converted`.
std::string_view HostTextIn(std::string_view utf8, std::string& converted);
// Each character of UTF-8 text in ASCII: "e" for "é", "ss" for "ß", '?' where iconv knows none.
std::string AsciiStandIn(std::string_view utf8);

// Text in the locale's character set (a command line's value) as UTF-8; a byte that is no
// character of it as '?'.
std::string LocaleTextAsUtf8(std::string_view locale_text);
// A value of the command line as a message in the locale shows it: a byte that is no character of
// the locale, and a control, as '?'.
std::string LocaleTextShown(std::string_view locale_text);
// The same in the board's code page, or the
// first character that it lacks (as UTF-8, or "\xNN" for a byte the locale does not read).
BoardTextOrLack LocaleToBoard(std::string_view locale_text);

}  // namespace velbor
