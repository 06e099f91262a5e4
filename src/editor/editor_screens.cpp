#include "editor/editor_screens.hpp"

#include <chrono>

namespace velbor::editor {

namespace {

constexpr std::string_view kHeaderText = "[ The Tarnwick Software Configuration Menu ] ";
constexpr std::string_view kBodyTitle = " [ Configuration File For VELBOR ] ";
constexpr std::string_view kMakerNotice = " [ Copyright (c) 1991 Tarnwick Software ] ";
constexpr std::string_view kAuthorCredit = " [ Written By: Rolf Tarnwick ] ";
constexpr std::string_view kFarewellText = " Thank You for using VELBOR Config Program ";
static_assert(kMakerNotice.size() == 42 && kAuthorCredit.size() == 31, "the frame has room so");

using std::chrono::milliseconds;

constexpr std::uint8_t kCyanOnBlue = ColorAttr(11, 1);
constexpr std::uint8_t kCyanOnRed = ColorAttr(11, 4);
constexpr std::uint8_t kYellowOnBlue = ColorAttr(14, 1);
constexpr std::uint8_t kYellowOnBlack = ColorAttr(14, 0);

}  // namespace

void SoundChime(EditorParts& parts) {
  parts.console.Delay(milliseconds(500));
  for (const int hertz : {900, 950, 1000}) {
    parts.speaker.Sound(hertz);
    parts.console.Delay(milliseconds(150));
  }
  parts.speaker.NoSound();
}

void ShowStartScreen(EditorParts& parts) {
  WindowKit& kit = parts.kit;
  kit.OpenWindow({.row = 1,
                  .column = 1,
                  .height = 3,
                  .width = 80,
                  .interior_attr = kCyanOnBlue,
                  .frame_attr = kCyanOnRed,
                  .frame = FrameStyle::kDoubleAcross,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kNone,
                  .grow_from_centre = false});
  kit.WriteCentered(1, kHeaderText);
  kit.OpenWindow({.row = 4,
                  .column = 1,
                  .height = 22,
                  .width = 80,
                  .interior_attr = kCyanOnRed,
                  .frame_attr = kCyanOnBlue,
                  .frame = FrameStyle::kDoubleAcross,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kNone,
                  .grow_from_centre = false});
  kit.FillBlock(5, 2, 20, 78, kDarkShade, kShadeAttr);
  kit.WindowTitle(TitlePosition::kTop, kCyanOnBlue, kBodyTitle);
  kit.WindowTitle(TitlePosition::kBottomLeft, kYellowOnBlue, kMakerNotice);
  kit.WindowTitle(TitlePosition::kBottomRight, kYellowOnBlue, kAuthorCredit);
  SoundChime(parts);
  kit.OpenWindow({.row = 6,
                  .column = 7,
                  .height = 17,
                  .width = 69,
                  .interior_attr = kYellowOnBlue,
                  .frame_attr = kYellowOnBlack,
                  .frame = FrameStyle::kDouble,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = true});
}

void ShowFarewell(EditorParts& parts) {
  WindowKit& kit = parts.kit;
  kit.OpenWindow({.row = 10,
                  .column = 8,
                  .height = 3,
                  .width = 50,
                  .interior_attr = kYellowOnBlack,
                  .frame_attr = kYellowOnBlue,
                  .frame = FrameStyle::kDouble,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = true});
  kit.WriteCentered(1, kFarewellText);
  parts.console.Delay(milliseconds(2000));
  for (int window = 0; window < 4; ++window) kit.CloseWindow();
}

}  // namespace velbor::editor
