#pragma once
// The terminal's capabilities, read from terminfo once, in one loop over one table. Nothing else
// in the program looks at terminfo.
#include <array>
#include <string>

#include "screen/pc_keys.hpp"

namespace velbor {

struct TerminfoTable {  // terminfo names beside them in the loader's table
  std::string move_cursor;
  std::string foreground;
  std::string background;
  std::string reset_attributes;
  std::string clear_all;
  std::string hide_cursor;
  std::string show_cursor;
  std::string start_blink;
  std::string start_bold;
  std::string ring_bell;
  int colour_count = -1;
  int column_count = -1;
  int row_count = -1;
  bool wraps_at_margin = false;
  bool delays_wrap = false;
  std::array<std::string, kTerminalKeys.size()> key_strings;  // by kTerminalKeys
};

// For the type in $TERM, as seen on the terminal open on fd. An unknown type has no capabilities.
TerminfoTable LoadTerminfo(int fd);

// A parameterised capability with its parameters put in.
std::string ApplyParameters(const std::string& capability, int first, int second = 0);

}  // namespace velbor
