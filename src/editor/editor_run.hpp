#pragma once
// velborcf from start to exit.
#include "editor/editor_parts.hpp"
#include "program/logo_step.hpp"

namespace velbor::editor {

// Window stack, black cleared screen, logo, start-up screen, the create dialog when velbor.cfg
// does not open, the menu on the opened file, its close, the farewell, the start-up windows
// closed. Returns the exit code of a normal run; stops through Halt otherwise, leaving the screen
// as it stands.
int RunEditor(EditorParts& parts, const LogoStep& show_logo);

}  // namespace velbor::editor
