#pragma once
// velborcf --check: the settings of velbor.cfg that make no sense, each in words with the menu's
// letter of the setting: a ratio level of 0 or below, a downgrade level that is also an unaffected
// level, an upgrade level equal to or below the downgrade level, a work or data path that leads
// velbor to no directory (as --show follows it). velbor takes each of them as it stands.
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "editor/config_fields.hpp"

namespace velbor::editor {

struct SettingWarning {
  const ConfigField* field = nullptr;  // the setting said
  std::vector<char> keys;              // every setting it depends on, the said one first
  std::string words;                   // "<F> Ratio Level is 0: ..."
};

// In the menu's order of the settings said.
std::vector<SettingWarning> CheckSettings(const ConfigRecord& record, const std::string& start_dir);

}  // namespace velbor::editor
