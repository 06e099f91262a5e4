#include "editor/editor_screens.hpp"

#include <chrono>

namespace velbor {

namespace {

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
  kit.OpenWindow(1, 1, 3, 80, kCyanOnBlue, kCyanOnRed, kFrameDoubleAcross, kShadowAttr, kNoShadow,
                 false);
  kit.WriteCentered(1, kHeaderText);
  kit.OpenWindow(4, 1, 22, 80, kCyanOnRed, kCyanOnBlue, kFrameDoubleAcross, kShadowAttr, kNoShadow,
                 false);
  kit.FillBlock(5, 2, 20, 78, kDarkShade, kShadeAttr);
  kit.WindowTitle(kTitleTop, kCyanOnBlue, kBodyTitle);
  kit.WindowTitle(kTitleBottomLeft, kYellowOnBlue, kMakerNotice);
  kit.WindowTitle(kTitleBottomRight, kYellowOnBlue, kAuthorCredit);
  SoundChime(parts);
  kit.OpenWindow(6, 7, 17, 69, kYellowOnBlue, kYellowOnBlack, kFrameDouble, kShadowAttr,
                 WindowKit::kShadowRight, true);
}

void ShowFarewell(EditorParts& parts) {
  WindowKit& kit = parts.kit;
  kit.OpenWindow(10, 8, 3, 50, kYellowOnBlack, kYellowOnBlue, kFrameDouble, kShadowAttr,
                 WindowKit::kShadowRight, true);
  kit.WriteCentered(1, kFarewellText);
  parts.console.Delay(milliseconds(2000));
  for (int window = 0; window < 4; ++window) kit.CloseWindow();
}

}  // namespace velbor
