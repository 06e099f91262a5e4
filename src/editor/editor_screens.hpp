#pragma once
// The editor's fixed screens: the start-up screen (header, shaded body with its titles, chime and
// the editing window) and the farewell that takes all windows down again.
#include <string_view>

#include "editor/editor_parts.hpp"

namespace velbor::editor {

// Header and body windows with their texts, the chime, then the editing window, whose text area
// is the console's text window from then on.
void ShowStartScreen(EditorParts& parts);
// The chime: half a second of silence, then 900, 950 and 1000 Hz for 150 ms each.
void SoundChime(EditorParts& parts);
// The farewell window for two seconds, then the farewell, editing, body and header windows close.
void ShowFarewell(EditorParts& parts);

}  // namespace velbor::editor
