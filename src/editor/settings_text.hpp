#pragma once
// velbor.cfg as text, for velborcf --show: one line a field, as the menu shows it (its letter, its
// label, the value), and behind each path the host directory velbor reaches with it or what stands
// in the way.
#include <string>

#include "config/config_record.hpp"

namespace velbor::editor {

// The ten lines, each ended by '\n'. The paths are followed as velbor follows them from
// `start_dir`: WorkPath first, then DataPath from where WorkPath led; nothing on the host changes.
std::string SettingsText(const ConfigRecord& record, const std::string& start_dir);

}  // namespace velbor::editor
