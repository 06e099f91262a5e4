#include "checker/banner_screen.hpp"

namespace velbor::checker {

namespace {
constexpr std::string_view kMakerNotice =
    " (C) Copyright 1991 Tarnwick Software - All Rights Reserved ";
// At most 35 characters, the width of the credit window's interior.
constexpr std::string_view kLockingNotice = "Copyright Buffalo Creek Software";
}  // namespace

void ShowBannerScreen(WindowKit& kit, Console& console) {
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, kDarkShade, kShadeAttr);

  kit.OpenWindow({.row = 4,
                  .column = 6,
                  .height = 6,
                  .width = 70,
                  .interior_attr = ColorAttr(11, 1),
                  .frame_attr = ColorAttr(14, 4),
                  .frame = FrameStyle::kDouble,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = false});
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(11, 1), "[ Tarnwick Software Presents ]");
  kit.WriteCentered(1, " <<<<<< Check Upload/Download Ratios >>>>>> ");
  kit.WriteCentered(2, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ");
  kit.WriteCentered(3, kMakerNotice);
  kit.WriteCentered(4, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ");
  console.Delay(std::chrono::milliseconds(300));

  kit.OpenWindow({.row = 13,
                  .column = 41,
                  .height = 4,
                  .width = 37,
                  .interior_attr = ColorAttr(11, 4),
                  .frame_attr = ColorAttr(11, 1),
                  .frame = FrameStyle::kSingle,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = false});
  kit.WriteCentered(1, "File Locking Routines By: BCShare");
  kit.WriteCentered(2, kLockingNotice);

  kit.OpenWindow({.row = 15,
                  .column = 5,
                  .height = 6,
                  .width = 35,
                  .interior_attr = ColorAttr(14, 0),
                  .frame_attr = ColorAttr(14, 1),
                  .frame = FrameStyle::kDoubleAcross,
                  .shadow_attr = kShadowAttr,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = true});
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(14, 1), "[ Watch Window ]");
}

}  // namespace velbor::checker
