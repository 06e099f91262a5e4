#include "editor/ensure_config_file.hpp"

#include <chrono>

#include "ascii/ascii_case.hpp"
#include "config/config_file.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"
#include "runtime/stop.hpp"

namespace velbor::editor {

namespace {

constexpr std::string_view kNotFoundLine = " Velbor.Cfg File Not Found ";
constexpr std::string_view kMakeOneQuestion = " Would You like me to make one Y/N? ";
constexpr std::string_view kCreatedLine = " File Created ";
constexpr std::string_view kHaltingLine = " Program Halting... ";
}  // namespace

void EnsureConfigFile(EditorParts& parts, ConfigRecord& record) {
  Console& console = parts.console;
  // Whatever keeps the file from opening leads into the dialog.
  auto existing = OpenConfigFile(parts.dos, kConfigExistenceTestName);
  if (existing.ok()) {
    CheckIo(console, existing.value().Close(), "closing Velbor.cfg");
    return;
  }

  console.Delay(std::chrono::milliseconds(350));
  WindowHandle dialog = parts.kit.OpenWindow(kDialogWindow);
  console.WriteLn(kNotFoundLine);
  for (;;) {
    console.Write(kMakeOneQuestion);
    // The answer is the line's first character; an empty line answers with its end (13), and
    // dropping the rest of the line then takes one more line.
    const std::uint8_t answer = AsciiUpper(parts.input.ReadChar());
    parts.input.SkipLine();
    if (answer == 'Y') break;
    if (answer == 'N') StopWith(console, kHaltingLine, 1);
  }

  record = ConfigRecord{};
  CheckIoOn(console, CreateConfigFile(parts.dos, kConfigFileName, record), "creating velbor.cfg",
            parts.dos, kConfigFileName, FailedOn::kConfigCreate);
  console.WriteLn(kCreatedLine);
  console.Delay(std::chrono::milliseconds(500));
  dialog.Close();
}

}  // namespace velbor::editor
