/*
 * Draws the checker's opening screen and hands its three windows to the caller. The screen is
 * cleared and shaded first, then each window is opened and filled before the next, because the
 * title and text calls name no window.
 */
#include "checker/banner_screen.hpp"

#include <chrono>
#include <string_view>
#include <utility>

namespace velbor::checker {

namespace {
constexpr std::string_view kMakerNotice =
    " (C) Copyright 1991 Tarnwick Software - All Rights Reserved ";
// At most 35 characters, the width of the credit window's interior.
constexpr std::string_view kLockingNotice = "Copyright Buffalo Creek Software";
}  // namespace

BannerWindows ShowBannerScreen(WindowKit& kit, Console& console) {
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, kDarkShade, kShadeAttr);

  WindowHandle banner = kit.OpenWindow(kBannerWindow);
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
                  "[ Tarnwick Software Presents ]");
  // Height 6 less two frame rows leaves four text rows, which these four lines fill.
  kit.WriteCentered(1, " <<<<<< Check Upload/Download Ratios >>>>>> ");
  kit.WriteCentered(2, " >>>>>> Version 3.60.. Now File Locking!! <<<<<< ");
  kit.WriteCentered(3, kMakerNotice);
  kit.WriteCentered(4, " >>>>>> From Tarnwick Software For Spitfire 3.0,3.1 <<<<<< ");
  console.Delay(std::chrono::milliseconds(300));

  WindowHandle credit = kit.OpenWindow(kCreditWindow);
  kit.WriteCentered(1, "File Locking Routines By: BCShare");
  kit.WriteCentered(2, kLockingNotice);

  // Opened last so it is current on return; a window opened after it would take the pass's output.
  WindowHandle watch = kit.OpenWindow(kWatchWindow);
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(PcColour::kYellow, PcColour::kBlue),
                  "[ Watch Window ]");
  return {std::move(banner), std::move(credit), std::move(watch)};
}

}  // namespace velbor::checker
