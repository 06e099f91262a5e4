#include "editor/editor_run.hpp"

#include "config/config_file.hpp"
#include "editor/edit_menu.hpp"
#include "editor/editor_screens.hpp"
#include "editor/ensure_config_file.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"

namespace velbor::editor {

int RunEditor(EditorParts& parts, const LogoStep& show_logo) {
  Console& console = parts.console;
  parts.kit.InitWindows();
  console.TextBackground(ColourNumber(PcColour::kBlack));
  console.ClrScr();
  if (show_logo) show_logo();
  StartWindows windows = ShowStartScreen(parts);

  ConfigRecord record;
  EnsureConfigFile(parts, record);
  DosFile file = CheckIoOn(console, OpenConfigFile(parts.dos, kConfigFileName),
                           "opening velbor.cfg", parts.dos, kConfigFileName, FailedOn::kConfigEdit);
  EditMenu(parts, file, record);
  CheckIo(console, file.Close(), "closing velbor.cfg");

  ShowFarewell(parts);
  windows.Close();
  return 0;
}

}  // namespace velbor::editor
