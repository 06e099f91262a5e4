#pragma once
// The lettered menu of the ten fields of velbor.cfg: re-read the record, redraw, take one key,
// edit one field and save the whole record, until Q or Esc.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_record.hpp"
#include "dos/dos_file.hpp"
#include "editor/editor_parts.hpp"

namespace velbor {

inline constexpr std::string_view kQuitLine = " <Q> Quit ";
inline constexpr std::string_view kChangeWhich = " Change Which ? ";
inline constexpr std::string_view kInvalidNumber = " Invalid Number ";
inline constexpr int kLabelColumn = 3;
inline constexpr int kQuitRow = 12;
inline constexpr int kChangeWhichRow = 14;

struct MenuField {
  char key = 'A';
  int row = 2;  // in the editing window's text area
  std::string_view label;
  std::string_view prompt;
  std::int16_t ConfigRecord::*number = nullptr;  // a number field, or
  std::string ConfigRecord::*path = nullptr;     // a path field of `capacity` characters
  std::size_t capacity = 0;
};

// A to J, in the menu's order.
extern const MenuField kMenuFields[10];

// Runs the menu on the open configuration file until a quit key. Every file step is checked.
void EditMenu(EditorParts& parts, DosFile& file, ConfigRecord& record);

}  // namespace velbor
