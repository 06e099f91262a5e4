#include "checker/banner_screen.hpp"

namespace velbor {

void ShowBannerScreen(WindowKit& kit, Console& console) {
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, kDarkShade, kShadeAttr);

  kit.OpenWindow(4, 6, 6, 70, ColorAttr(11, 1), ColorAttr(14, 4), kFrameDouble, kShadowAttr,
                 WindowKit::kShadowRight, false);
  kit.WindowTitle(kTitleTop, ColorAttr(11, 1), "[ Tarnwick Software Presents ]");
  kit.WriteCentered(1, " <<<<<< Check Upload/Download Ratios >>>>>> ");
  kit.WriteCentered(2, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ");
  kit.WriteCentered(3, kMakerNotice);
  kit.WriteCentered(4, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ");
  console.Delay(std::chrono::milliseconds(300));

  kit.OpenWindow(13, 41, 4, 37, ColorAttr(11, 4), ColorAttr(11, 1), kFrameSingle, kShadowAttr,
                 WindowKit::kShadowRight, false);
  kit.WriteCentered(1, "File Locking Routines By: BCShare");
  kit.WriteCentered(2, kLockingNotice);

  kit.OpenWindow(15, 5, 6, 35, ColorAttr(14, 0), ColorAttr(14, 1), kFrameDoubleAcross, kShadowAttr,
                 WindowKit::kShadowRight, true);
  kit.WindowTitle(kTitleTop, ColorAttr(14, 1), "[ Watch Window ]");
}

}  // namespace velbor
