#include "editor/settings_text.hpp"

#include <string_view>

#include "codepage/board_code_page.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::editor {

std::vector<PathReached> PathsReached(const ConfigRecord& record, const std::string& start_dir) {
  DosFileSystem dos(start_dir);
  char stopped_at = '\0';  // the key of a path that failed: velbor ends there, reaching no other
  std::vector<PathReached> reached;
  for (const ConfigField& field : kConfigFields) {
    if (field.path == nullptr) continue;
    PathReached path{&field, true, std::nullopt, {}};
    if (stopped_at != '\0') {
      path.tried = false;
      path.problem = std::string("not reached: velbor stops at <") + stopped_at + "> first";
    } else if (const DosError error = dos.ChangeDir(record.*field.path); error == DosError::kNone) {
      path.host_dir = PrintableText(dos.CurrentHostDir());
    } else {
      // A failed change leaves the drives as they were: the facts are those the change met.
      path.problem = std::string(DosErrorText(error)) + ": " +
                     PathFailureReason(dos.FactsOf(record.*field.path), error) +
                     " (runtime error " + std::to_string(DosCode(error)) + ")";
      stopped_at = field.key;
    }
    reached.push_back(std::move(path));
  }
  return reached;
}

std::string SettingsText(const ConfigRecord& record, const std::string& start_dir) {
  const std::vector<PathReached> paths = PathsReached(record, start_dir);
  std::string text;
  for (const ConfigField& field : kConfigFields) {
    text += field.label.substr(1);  // the menu's row, without the blank in front of the letter
    if (field.number != nullptr) {
      text += std::to_string(record.*field.number);
    } else {
      text += BoardToUtf8(PrintableText(record.*field.path));
      for (const PathReached& path : paths) {
        if (path.field != &field) continue;
        // " -> /srv/bbs/drive-d/SF/WORK", or " -> path not found: no WORK in ... (runtime error 3)"
        text += " -> " + (path.host_dir ? *path.host_dir : path.problem);
      }
    }
    text += '\n';
  }
  return text;
}

std::string LabelName(const ConfigField& field) {
  // " <F> Ratio Level:......": behind the letter, up to the colon.
  const std::string_view label = field.label.substr(5);
  return std::string(label.substr(0, label.find(':')));
}

}  // namespace velbor::editor
