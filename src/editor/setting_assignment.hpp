#pragma once
// NAME=VALUE, as velborcf --set takes each setting: a field named as the command line names it
// (editor/config_fields) and a value that a script would mean, checked before any file is opened.
// Unlike the menu's input, nothing is cut or wrapped: a number is a whole decimal that fits the
// field, a path fits its field whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.hpp"
#include "editor/config_fields.hpp"

namespace velbor::editor {

struct SettingChange {
  const ConfigField* field = nullptr;
  std::int16_t number = 0;  // for a number field
  std::string path;         // for a path field
};

struct SettingProblem {
  // Whether the command line itself is wrong (no NAME=VALUE, an unknown name), rather than a value.
  bool usage = false;
  std::string message;  // "ratio-level: '70000' is not a whole number from -32768 to 32767"
};

struct SettingAssignments {
  std::vector<SettingChange> changes;    // in the order given: a field given twice keeps the last
  std::vector<SettingProblem> problems;  // in the order given
};

SettingAssignments ParseAssignments(const std::vector<std::string>& arguments);

// Each change into the record, in order.
void ApplyChanges(const std::vector<SettingChange>& changes, ConfigRecord& record);

}  // namespace velbor::editor
