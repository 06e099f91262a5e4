#pragma once
// What a type of terminal can do, as terminfo describes it: read once, in one loop over one
// table (nothing else in the program looks at terminfo), and kept as a value, with the control
// strings the presenters draw with made from it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "screen/pc_keys.hpp"

namespace velbor {

struct TerminalCaps {
  // The capabilities of a terminal type; nullopt is no type at all ($TERM unset). A type that
  // terminfo does not know has none.
  static TerminalCaps ForType(std::optional<std::string_view> type);
  // For the type in $TERM (unset or empty: none).
  static TerminalCaps FromEnvironment();

  std::optional<std::string> type;  // as asked for
  bool known = false;               // terminfo has an entry for it
  // Terminfo's strings and numbers, their names beside them in the loader's table.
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
  int column_count = -1;  // the size terminfo gives, where the terminal tells none
  int row_count = -1;
  bool wraps_at_margin = false;
  bool delays_wrap = false;
  std::array<std::string, kTerminalKeys.size()> key_strings;  // by kTerminalKeys

  bool can_address_cursor() const { return !move_cursor.empty(); }
  // At least 8 colours with setaf/setab.
  bool has_colours() const {
    return colour_count >= 8 && !foreground.empty() && !background.empty();
  }
  // Writing the bottom-right cell scrolls the whole screen up (margins without a delayed wrap);
  // terminals of today delay the wrap.
  bool last_cell_scrolls() const { return wraps_at_margin && !delays_wrap; }
  // What keeps the programs from drawing on this terminal, for a person to read ("TERM=dumb
  // cannot address the cursor"); empty when nothing does.
  std::string Shortcoming() const;

  // Control strings; rows and columns from 0, colours as PC colour numbers 0-15: the bright ones
  // as the terminal's bright colours, where it has only eight a bright foreground as bold and a
  // bright background as the dark one.
  std::string MoveCursor(int row, int column) const;
  std::string Colours(int foreground_colour, int background_colour, bool blink) const;
  const std::string& ResetAttributes() const { return reset_attributes; }
  const std::string& ClearScreen() const { return clear_all; }
  const std::string& HideCursor() const { return hide_cursor; }
  const std::string& ShowCursor() const { return show_cursor; }
  std::string Bell() const { return ring_bell.empty() ? "\a" : ring_bell; }
  // What the key of that terminfo name (kf1, kcuu1 ...) sends; empty when terminfo says nothing.
  std::string KeyString(std::string_view terminfo_name) const;
};

// A parameterised capability with its parameters put in.
std::string ApplyParameters(const std::string& capability, int first, int second = 0);

}  // namespace velbor
