#pragma once
// The editor's fixed screens: the start-up screen (header, shaded body with its titles, chime and
// the editing window) and the farewell.
#include <string_view>

#include "editor/editor_parts.hpp"

namespace velbor::editor {

inline constexpr WindowSpec kHeaderWindow{
    .row = 1,
    .column = 1,
    .height = 3,
    .width = 80,
    .interior_attr = ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
    .frame_attr = ColorAttr(PcColour::kLightCyan, PcColour::kRed),
    .frame = FrameStyle::kDoubleAcross,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kNone,
    .grow_from_centre = false};
inline constexpr WindowSpec kBodyWindow{
    .row = 4,
    .column = 1,
    .height = 22,
    .width = 80,
    .interior_attr = ColorAttr(PcColour::kLightCyan, PcColour::kRed),
    .frame_attr = ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
    .frame = FrameStyle::kDoubleAcross,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kNone,
    .grow_from_centre = false};
// Its text area holds the menu, the prompts and the answers.
inline constexpr WindowSpec kEditingWindow{
    .row = 6,
    .column = 7,
    .height = 17,
    .width = 69,
    .interior_attr = ColorAttr(PcColour::kYellow, PcColour::kBlue),
    .frame_attr = ColorAttr(PcColour::kYellow, PcColour::kBlack),
    .frame = FrameStyle::kDouble,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = true};
inline constexpr WindowSpec kFarewellWindow{
    .row = 10,
    .column = 8,
    .height = 3,
    .width = 50,
    .interior_attr = ColorAttr(PcColour::kYellow, PcColour::kBlack),
    .frame_attr = ColorAttr(PcColour::kYellow, PcColour::kBlue),
    .frame = FrameStyle::kDouble,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = true};

// The start-up screen's windows, in the order they opened; they stand until the end of the run.
struct [[nodiscard]] StartWindows {
  WindowHandle header;
  WindowHandle body;
  WindowHandle editing;

  // Editing, body, header: the screen shows again what it showed before the header opened.
  void Close() {
    editing.Close();
    body.Close();
    header.Close();
  }
};

// Header and body windows with their texts, the chime, then the editing window, whose text area
// is the console's text window from then on.
StartWindows ShowStartScreen(EditorParts& parts);
// The chime: half a second of silence, then 900, 950 and 1000 Hz for 150 ms each.
void SoundChime(EditorParts& parts);
// The farewell window for two seconds; it closes again.
void ShowFarewell(EditorParts& parts);

}  // namespace velbor::editor
