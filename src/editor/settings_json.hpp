#pragma once
// velborcf --show and --check as JSON (--json), for scripts: the same facts as the text, numbers
// as numbers, velbor.cfg's paths in UTF-8 (from the board's code page, BoardToUtf8).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "editor/settings_check.hpp"
#include "editor/settings_text.hpp"

namespace velbor::editor {

// The ten settings, in the menu's order: "key", "name", "label", "value", and for a path
// "host_dir" (null where velbor gets to no directory) and "problem" (null where it does).
nlohmann::json SettingsJson(const ConfigRecord& record, const std::vector<PathReached>& paths);

// Each warning: "key", "name", "keys" (every setting it depends on) and "text".
nlohmann::json WarningsJson(const std::vector<SettingWarning>& warnings);

}  // namespace velbor::editor
