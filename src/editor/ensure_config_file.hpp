#pragma once
// Makes sure velbor.cfg exists: when it does not open, a dialog offers to create it with the
// default record.
#include "config/config_record.hpp"
#include "editor/editor_parts.hpp"

namespace velbor::editor {

// Returns at once when the file opens for reading and writing. Otherwise asks; Y creates the file
// with the default record (which `record` then holds) and closes the dialog, N halts with 1, any
// other answer asks again on the next row.
void EnsureConfigFile(EditorParts& parts, ConfigRecord& record);

}  // namespace velbor::editor
