#pragma once
// What the editor works with: the files, the screen, the keyboard and the speaker. Tests hand in a
// virtual screen, scripted keys and a recording speaker.
#include "dos/dos_file_system.hpp"
#include "screen/console.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen/speaker.hpp"
#include "screen/window_kit.hpp"

namespace velbor::editor {

struct EditorParts {
  DosFileSystem& dos;
  Console& console;
  WindowKit& kit;
  Keyboard& keyboard;
  LineInput& input;
  Speaker& speaker;
};

}  // namespace velbor::editor
