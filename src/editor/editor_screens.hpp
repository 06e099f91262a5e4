#pragma once
// The editor's fixed screens: the start-up screen (header, shaded body with its titles, chime and
// the editing window) and the farewell that takes all windows down again.
#include <string_view>

#include "editor/editor_parts.hpp"

namespace velbor {

inline constexpr std::string_view kHeaderText = "[ The Tarnwick Software Configuration Menu ] ";
inline constexpr std::string_view kBodyTitle = " [ Configuration File For VELBOR ] ";
inline constexpr std::string_view kMakerNotice = " [ Copyright (c) 1991 Tarnwick Software ] ";
inline constexpr std::string_view kAuthorCredit = " [ Written By: Rolf Tarnwick ] ";
inline constexpr std::string_view kFarewellText = " Thank You for using VELBOR Config Program ";
static_assert(kMakerNotice.size() == 42 && kAuthorCredit.size() == 31, "the frame has room so");

// Header and body windows with their texts, the chime, then the editing window, whose text area
// is the console's text window from then on.
void ShowStartScreen(EditorParts& parts);
// The chime: half a second of silence, then 900, 950 and 1000 Hz for 150 ms each.
void SoundChime(EditorParts& parts);
// The farewell window for two seconds, then the farewell, editing, body and header windows close.
void ShowFarewell(EditorParts& parts);

}  // namespace velbor
