#pragma once
// velborcf run in-process on a virtual clock, a virtual screen, scripted keys and a recording
// speaker: its exit code, its transcript (the console's text as the headless presenter prints it)
// and the screen it left.
#include <functional>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/editor_parts.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen/window_kit.hpp"
#include "support/recording_speaker.hpp"
#include "support/scripted_keys.hpp"
#include "support/temp_dir.hpp"
#include "support/transcript_run.hpp"
#include "support/virtual_screen.hpp"

namespace velbor::test {

using EditorRun = TranscriptRun;

class EditorHarness : public VirtualScreen {
 public:
  explicit EditorHarness(const std::string& start_dir) : dos(start_dir) {}

  // The whole program without the logo, on these keys.
  EditorRun RunWhole(std::vector<std::string> key_steps, ScriptedKeys::AtWait at_wait = {});
  // `body` on these keys, its halt caught.
  EditorRun Run(const std::function<int(editor::EditorParts&)>& body,
                std::vector<std::string> key_steps, ScriptedKeys::AtWait at_wait = {});

  // The characters of a screen row from `column`, `count` of them.
  std::string Text(int row, int column = 1, int count = CellGrid::kColumns) const;

  WindowKit kit{console};
  DosFileSystem dos;
  ScriptedKeys keys;
  Keyboard keyboard{console, keys, break_flag};
  LineInput input{console, keyboard};
  RecordingSpeaker speaker{clock};
  editor::EditorParts parts{dos, console, kit, keyboard, input, speaker};
};

// velbor.cfg in `dir`, holding `record`.
void WriteConfig(const TempDir& dir, const ConfigRecord& record);

}  // namespace velbor::test
