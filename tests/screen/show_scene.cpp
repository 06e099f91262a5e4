/*
 * Draws a fixed picture through the window kit and the console. The kit is set up and the
 * background filled before the three windows open, and each title or centred line goes to the
 * window opened last. It calls no Present, so a caller with a presenter does that itself.
 */
#include "show_scene.hpp"

#include "checker/banner_screen.hpp"

namespace velbor::test {

using checker::kBannerWindow;
using checker::kCreditWindow;
using checker::kWatchWindow;

void DrawShowScene(WindowKit& kit, Console& console) {
  using enum PcColour;
  kit.InitWindows();
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, kDarkShade, kShadeAttr);
  // The windows stand as long as the scene is shown: nothing closes them.
  static_cast<void>(kit.OpenWindow(kBannerWindow));
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(kLightCyan, kBlue), "[ Scene ]");
  kit.WriteCentered(1, kNastyName);
  kit.WriteCentered(2, "\x01\x02\x7f\xb0\xdb\xff");
  static_cast<void>(kit.OpenWindow(kCreditWindow));
  // Bit 4 of the foreground: blinking.
  kit.WindowTitle(TitlePosition::kBottomLeft,
                  ColorAttr(ColourNumber(kWhite) | 16, ColourNumber(kRed)), "blinking");
  kit.WindowTitle(TitlePosition::kBottomRight, ColorAttr(kYellow, kBlue), "right");
  static_cast<void>(kit.OpenWindow(kWatchWindow));
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(kYellow, kBlue), "[ Watch Window ]");
  // Through the console the name's BEL, CR and LF act, where WriteCentered above put the same
  // bytes on the screen as glyphs.
  console.Write(kNastyName);
  console.WriteLn();
}

}  // namespace velbor::test
