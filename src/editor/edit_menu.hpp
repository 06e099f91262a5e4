#pragma once
// The lettered menu of the ten fields of velbor.cfg: re-read the record, redraw, take one key,
// edit one field and save the whole record, until Q or Esc.
#include "config/config_record.hpp"
#include "dos/dos_file.hpp"
#include "editor/editor_parts.hpp"

namespace velbor::editor {

// Runs the menu on the open configuration file until a quit key. Every file step is checked.
void EditMenu(EditorParts& parts, DosFile& file, ConfigRecord& record);

}  // namespace velbor::editor
