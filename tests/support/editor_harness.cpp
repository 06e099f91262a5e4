#include "support/editor_harness.hpp"

#include <cstdio>
#include <cstdlib>

#include "editor/editor_run.hpp"
#include "runtime/halt.hpp"
#include "screen/headless_presenter.hpp"

namespace velbor::test {

EditorRun EditorHarness::RunWhole(std::vector<std::string> key_steps,
                                  ScriptedKeys::AtWait at_wait) {
  return Run([](EditorParts& parts) { return RunEditor(parts, nullptr); }, std::move(key_steps),
             std::move(at_wait));
}

EditorRun EditorHarness::Run(const std::function<int(EditorParts&)>& body,
                             std::vector<std::string> key_steps, ScriptedKeys::AtWait at_wait) {
  keys = ScriptedKeys(std::move(key_steps), std::move(at_wait));
  EditorRun run;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    HeadlessPresenter transcript(stream);
    console.SetPresenter(&transcript);
    try {
      run.exit_code = body(parts);
    } catch (const ProgramHalt& halt) {
      run.exit_code = halt.exit_code;
    }
    console.SetPresenter(nullptr);
  }
  std::fclose(stream);
  run.transcript.assign(buffer, size);
  std::free(buffer);
  return run;
}

std::string EditorHarness::Text(int row, int column, int count) const {
  std::string text;
  for (int at = column; at < column + count; ++at) {
    text += static_cast<char>(grid.At(at, row).character);
  }
  return text;
}

}  // namespace velbor::test
