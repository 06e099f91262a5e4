/*
 * Copies a terminal type's capabilities out of terminfo into a plain TerminfoTable, and puts
 * parameters into the stored strings later. Three tables pair a terminfo name with a member
 * pointer, so LoadTerminfo needs one loop for each kind of value. Capability strings lose their
 * padding as they are stored, and a name that terminfo cannot answer leaves its string empty.
 */
#include "screen/private/terminfo_table.hpp"

#include <string_view>

// clang-format off
#include <term.h>  // last: it defines many short macros
// clang-format on

namespace velbor {

namespace {

struct StringCapability {
  const char* name;
  std::string TerminfoTable::*field;
};
struct NumberCapability {
  const char* name;
  int TerminfoTable::*field;
};
struct FlagCapability {
  const char* name;
  bool TerminfoTable::*field;
};

constexpr StringCapability kStrings[] = {
    {"cup", &TerminfoTable::move_cursor},   {"setaf", &TerminfoTable::foreground},
    {"setab", &TerminfoTable::background},  {"sgr0", &TerminfoTable::reset_attributes},
    {"clear", &TerminfoTable::clear_all},   {"civis", &TerminfoTable::hide_cursor},
    {"cnorm", &TerminfoTable::show_cursor}, {"blink", &TerminfoTable::start_blink},
    {"bold", &TerminfoTable::start_bold},   {"bel", &TerminfoTable::ring_bell},
};
constexpr NumberCapability kNumbers[] = {
    {"colors", &TerminfoTable::colour_count},
    {"cols", &TerminfoTable::column_count},
    {"lines", &TerminfoTable::row_count},
};
constexpr FlagCapability kFlags[] = {
    {"am", &TerminfoTable::wraps_at_margin},
    {"xenl", &TerminfoTable::delays_wrap},
};

// Padding ("$<5>", "$<2*/>") is for tputs to turn into delays; terminals today need none, and
// sent as it stands it would show as text.
std::string StripPadding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t end = capability.find('>', i + 2);
      // Without a closing '>', or with other characters inside, this is no padding and is copied
      // as text.
      if (end != std::string_view::npos &&
          capability.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        // Stops on the '>', which the loop's ++i then passes: "ab$<5>c" becomes "abc".
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

}  // namespace

TerminfoTable LoadTerminfo(int fd) {
  TerminfoTable table;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != 0) return table;  // error says why; all mean "unknown"
  for (const auto& capability : kStrings) {
    const char* value = tigetstr(capability.name);
    // Null means the terminal lacks the string, -1 that the name is no string capability.
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      table.*capability.field = StripPadding(value);
    }
  }
  for (std::size_t key = 0; key < kTerminalKeys.size(); ++key) {
    const char* value = tigetstr(kTerminalKeys[key].terminfo_name);
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      table.key_strings[key] = value;
    }
  }
  for (const auto& capability : kNumbers) table.*capability.field = tigetnum(capability.name);
  // tigetflag gives -1 for a name that is no flag, which a plain conversion to bool would turn
  // into true.
  for (const auto& capability : kFlags) table.*capability.field = tigetflag(capability.name) > 0;
  // Must follow the loops: tigetstr's pointers lead into the entry freed here.
  del_curterm(cur_term);
  return table;
}

std::string ApplyParameters(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  // A capability with one parameter, such as setaf, does not read second.
  const char* result = tiparm(capability.c_str(), first, second);
  return result != nullptr ? StripPadding(result) : std::string();
}

}  // namespace velbor
