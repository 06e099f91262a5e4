#pragma once
// Makes sure velbor.cfg exists: when it does not open, a dialog offers to create it with the
// default record.
#include "config/config_record.hpp"
#include "editor/editor_parts.hpp"

namespace velbor::editor {

// The create dialog, over the editing window while it asks.
inline constexpr WindowSpec kDialogWindow{
    .row = 5,
    .column = 5,
    .height = 6,
    .width = 40,
    .interior_attr = ColorAttr(PcColour::kYellow, PcColour::kBlack),
    .frame_attr = ColorAttr(PcColour::kYellow, PcColour::kBlack),
    .frame = FrameStyle::kDouble,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = true};

// Returns at once when the file opens for reading and writing. Otherwise asks; Y creates the file
// with the default record (which `record` then holds) and closes the dialog, N halts with 1 and
// leaves the dialog standing, any other answer asks again on the next row.
void EnsureConfigFile(EditorParts& parts, ConfigRecord& record);

}  // namespace velbor::editor
