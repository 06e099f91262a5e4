#include "editor/settings_text.hpp"

#include <string_view>

#include "dos/dos_file_system.hpp"
#include "editor/config_fields.hpp"
#include "editor/host_facts.hpp"
#include "editor/path_reach.hpp"

namespace velbor::editor {

namespace {

// " -> /srv/bbs/drive-d/SF/WORK", or " -> path not found: no WORK in /srv/bbs/drive-d/SF
// (runtime error 3)".
std::string Reached(const PathReach& reach) {
  if (reach.error == DosError::kNone) return " -> " + Printable(reach.host_dir);
  return " -> " + std::string(DosErrorText(reach.error)) + ": " + reach.why + " (runtime error " +
         std::to_string(DosCode(reach.error)) + ")";
}

}  // namespace

std::string SettingsText(const ConfigRecord& record, const std::string& start_dir) {
  DosFileSystem dos(start_dir);
  char stopped_at = '\0';  // the key of a path that failed: velbor ends there, reaching no other
  std::string text;
  for (const ConfigField& field : kConfigFields) {
    text += field.label.substr(1);  // the menu's row, without the blank in front of the letter
    if (field.number != nullptr) {
      text += std::to_string(record.*field.number);
    } else {
      const std::string& path = record.*field.path;
      text += Printable(path);
      if (stopped_at != '\0') {
        text += std::string(" -> not reached: velbor stops at <") + stopped_at + "> first";
      } else {
        const PathReach reach = ChangeDirAndTell(dos, start_dir, path);
        text += Reached(reach);
        if (reach.error != DosError::kNone) stopped_at = field.key;
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace velbor::editor
