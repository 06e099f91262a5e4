#include "editor/settings_json.hpp"

#include "codepage/board_code_page.hpp"

namespace velbor::editor {

nlohmann::json SettingsJson(const ConfigRecord& record, const std::vector<PathReached>& paths) {
  nlohmann::json settings = nlohmann::json::array();
  for (const ConfigField& field : kConfigFields) {
    nlohmann::json setting = {
        {"key", std::string(1, field.key)}, {"name", field.name}, {"label", LabelName(field)}};
    if (field.number != nullptr) {
      setting["value"] = record.*field.number;
    } else {
      setting["value"] = BoardToUtf8(record.*field.path);
      for (const PathReached& path : paths) {
        if (path.field != &field) continue;
        setting["host_dir"] = path.host_dir ? nlohmann::json(*path.host_dir) : nullptr;
        setting["problem"] = path.host_dir ? nullptr : nlohmann::json(path.problem);
      }
    }
    settings.push_back(std::move(setting));
  }
  return settings;
}

nlohmann::json WarningsJson(const std::vector<SettingWarning>& warnings) {
  nlohmann::json list = nlohmann::json::array();
  for (const SettingWarning& warning : warnings) {
    nlohmann::json keys = nlohmann::json::array();
    for (const char key : warning.keys) keys.push_back(std::string(1, key));
    list.push_back({{"key", std::string(1, warning.field->key)},
                    {"name", warning.field->name},
                    {"keys", std::move(keys)},
                    {"text", warning.words}});
  }
  return list;
}

}  // namespace velbor::editor
