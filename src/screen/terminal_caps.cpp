#include "screen/terminal_caps.hpp"

#include <cstdlib>

// clang-format off
#include <term.h>  // last: it defines many short macros
// clang-format on

namespace velbor {

namespace {

// PC colour order (blue first) to the terminal's (red first).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct StringCapability {
  const char* name;
  std::string TerminalCaps::*field;
};
struct NumberCapability {
  const char* name;
  int TerminalCaps::*field;
};
struct FlagCapability {
  const char* name;
  bool TerminalCaps::*field;
};

// Another string capability takes a field in TerminalCaps and a row here; the loop in ForType
// stays as it is.
constexpr StringCapability kStrings[] = {
    {"cup", &TerminalCaps::move_cursor},   {"setaf", &TerminalCaps::foreground},
    {"setab", &TerminalCaps::background},  {"sgr0", &TerminalCaps::reset_attributes},
    {"clear", &TerminalCaps::clear_all},   {"civis", &TerminalCaps::hide_cursor},
    {"cnorm", &TerminalCaps::show_cursor}, {"blink", &TerminalCaps::start_blink},
    {"bold", &TerminalCaps::start_bold},   {"bel", &TerminalCaps::ring_bell},
};
constexpr NumberCapability kNumbers[] = {
    {"colors", &TerminalCaps::colour_count},
    {"cols", &TerminalCaps::column_count},
    {"lines", &TerminalCaps::row_count},
};
constexpr FlagCapability kFlags[] = {
    {"am", &TerminalCaps::wraps_at_margin},
    {"xenl", &TerminalCaps::delays_wrap},
};

// Padding ("$<5>", "$<2*/>") is for tputs to turn into delays; terminals today need none, and
// sent as it stands it would show as text.
std::string StripPadding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t end = capability.find('>', i + 2);
      // Only digits, '.', '*' and '/' may stand between the brackets; other text that happens to
      // hold "$<" is kept.
      if (end != std::string_view::npos &&
          capability.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

}  // namespace

TerminalCaps TerminalCaps::ForType(std::optional<std::string_view> type) {
  TerminalCaps caps;
  if (!type) return caps;
  caps.type = std::string(*type);
  int error = 0;  // says why setupterm failed; every reason means "unknown" here
  // Passing &error matters: with a null pointer there, setupterm prints a message and ends the
  // program on failure.
  if (setupterm(caps.type->c_str(), -1, &error) != 0) return caps;
  caps.known = true;
  for (const auto& capability : kStrings) {
    const char* value = tigetstr(capability.name);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is tigetstr's "not a string" answer
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      caps.*capability.field = StripPadding(value);
    }
  }
  // key_strings shares its index with kTerminalKeys, which KeyString relies on.
  for (std::size_t key = 0; key < kTerminalKeys.size(); ++key) {
    const char* value = tigetstr(kTerminalKeys[key].terminfo_name);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is tigetstr's "not a string" answer
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      caps.key_strings[key] = value;
    }
  }
  // A missing number comes back negative and replaces the default, so users test for a minimum (at
  // least 8 colours) and not for -1.
  for (const auto& capability : kNumbers) caps.*capability.field = tigetnum(capability.name);
  for (const auto& capability : kFlags) caps.*capability.field = tigetflag(capability.name) > 0;
  // Only now, as the pointers from tigetstr lead into this entry; the fields hold copies.
  del_curterm(cur_term);
  return caps;
}

TerminalCaps TerminalCaps::FromEnvironment() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return ForType(std::nullopt);
  return ForType(type);
}

// The order counts: type must be set before it is read, and an unknown type would also fail the
// later checks, with a less useful reason.
std::string TerminalCaps::Shortcoming() const {
  if (!type) return "TERM is not set, so there is no terminfo entry to draw with";
  const std::string term = "TERM=" + *type;
  if (!known) return term + " has no terminfo entry";
  if (!can_address_cursor()) return term + " cannot address the cursor";
  if (!has_colours()) return term + " has no colours";
  return {};
}

// Row first, as cup takes them. Where cup is "\x1b[%i%p1%d;%p2%dH", row 24 and column 0 give
// "\x1b[25;1H", since %i adds one to both.
std::string TerminalCaps::MoveCursor(int row, int column) const {
  return ApplyParameters(move_cursor, row, column);
}

// Begins with a reset, so the result does not depend on what was set before; the reset also drops
// colours and must therefore precede them. Foreground 12 maps by 12 & 7 = 4 to 1: with 16 colours
// it is sent as 9, with 8 as bold and 1.
std::string TerminalCaps::Colours(int foreground_colour, int background_colour, bool blink) const {
  std::string out = reset_attributes;
  if (blink) out += start_blink;
  if (!has_colours()) return out;
  int terminal_foreground = kPcToAnsi[static_cast<std::size_t>(foreground_colour & 7)];
  if ((foreground_colour & 8) != 0) {
    if (colour_count >= 16) {
      terminal_foreground += 8;
    } else {
      out += start_bold;  // eight-colour terminals show bright as bold
    }
  }
  // A text attribute has only the eight dark backgrounds; the block rendition of the graphics
  // screen shows all sixteen colours in the lower half of a cell, where the terminal has them.
  int terminal_background = kPcToAnsi[static_cast<std::size_t>(background_colour & 7)];
  // Background 9 maps by 9 & 7 = 1 to 4, and becomes 12 only with 16 colours.
  if ((background_colour & 8) != 0 && colour_count >= 16) terminal_background += 8;
  out += ApplyParameters(foreground, terminal_foreground);
  out += ApplyParameters(background, terminal_background);
  return out;
}

std::string TerminalCaps::KeyString(std::string_view terminfo_name) const {
  for (std::size_t key = 0; key < kTerminalKeys.size(); ++key) {
    // A name outside kTerminalKeys gives the same empty string as a key terminfo has nothing for.
    if (kTerminalKeys[key].terminfo_name == terminfo_name) return key_strings[key];
  }
  return {};
}

std::string ApplyParameters(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  // The result lies in a buffer that tiparm uses again, so it is copied at once.
  const char* result = tiparm(capability.c_str(), first, second);
  return result != nullptr ? StripPadding(result) : std::string();
}

}  // namespace velbor
