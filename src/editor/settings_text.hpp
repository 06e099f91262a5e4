#pragma once
// velbor.cfg as text, for velborcf --show: one line a field, as the menu shows it (its letter, its
// label, the value), and behind each path the host directory velbor reaches with it or what stands
// in the way.
#include <optional>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "editor/config_fields.hpp"

namespace velbor::editor {

// Where a path field leads velbor: the host directory, or why not.
struct PathReached {
  const ConfigField* field = nullptr;
  bool tried = true;                    // false where velbor stops at an earlier path first
  std::optional<std::string> host_dir;  // printable; none where the change fails or is not made
  // "path not found: no WORK in /srv/bbs/drive-d/SF (runtime error 3)", or for a path velbor
  // never gets to, "not reached: velbor stops at <G> first"; empty where the change is made.
  std::string problem;
};

// WorkPath, then DataPath from where WorkPath led, followed as velbor follows them from
// `start_dir`; nothing on the host changes.
std::vector<PathReached> PathsReached(const ConfigRecord& record, const std::string& start_dir);

// The ten lines, each ended by '\n'. The paths are followed as velbor follows them from
// `start_dir`: WorkPath first, then DataPath from where WorkPath led; nothing on the host changes.
std::string SettingsText(const ConfigRecord& record, const std::string& start_dir);

// The menu's label of a field, without its letter and dots: "Ratio Level".
std::string LabelName(const ConfigField& field);

}  // namespace velbor::editor
