#include "editor/settings_text.hpp"

#include <string_view>

#include "codepage/board_code_page.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/config_fields.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::editor {

namespace {

// Changes `dos` into the path as velbor does: " -> /srv/bbs/drive-d/SF/WORK", or, where the change
// fails, " -> path not found: no WORK in /srv/bbs/drive-d/SF (runtime error 3)". The host is only
// looked at.
std::string Reached(DosFileSystem& dos, std::string_view path, DosError& error) {
  error = dos.ChangeDir(path);
  if (error == DosError::kNone) return " -> " + PrintableText(dos.CurrentHostDir());
  // A failed change leaves the drives as they were: the facts are those the change met.
  return " -> " + std::string(DosErrorText(error)) + ": " +
         PathFailureReason(dos.FactsOf(path), error) + " (runtime error " +
         std::to_string(DosCode(error)) + ")";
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
      text += BoardToUtf8(PrintableText(path));
      if (stopped_at != '\0') {
        text += std::string(" -> not reached: velbor stops at <") + stopped_at + "> first";
      } else {
        DosError error = DosError::kNone;
        text += Reached(dos, path, error);
        if (error != DosError::kNone) stopped_at = field.key;
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace velbor::editor
