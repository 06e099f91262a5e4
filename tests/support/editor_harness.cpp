#include "support/editor_harness.hpp"

#include "editor/editor_run.hpp"
#include "support/board_files.hpp"
#include "support/grid_text.hpp"

namespace velbor::test {

EditorRun EditorHarness::RunWhole(std::vector<std::string> key_steps,
                                  ScriptedKeys::AtWait at_wait) {
  return Run([](editor::EditorParts& parts) { return RunEditor(parts, nullptr); },
             std::move(key_steps), std::move(at_wait));
}

EditorRun EditorHarness::Run(const std::function<int(editor::EditorParts&)>& body,
                             std::vector<std::string> key_steps, ScriptedKeys::AtWait at_wait) {
  // Assigned to the member that `keyboard` was built with; keys left over from an earlier run go
  // with the old script.
  keys = ScriptedKeys(std::move(key_steps), std::move(at_wait));
  return RunWithTranscript(console, [&] { return body(parts); });
}

std::string EditorHarness::Text(int row, int column, int count) const {
  return RowText(grid, row, column, count);
}

void WriteConfig(const TempDir& dir, const ConfigRecord& record) {
  dir.WriteFile("velbor.cfg", ConfigFileBytes(record));
}

}  // namespace velbor::test
