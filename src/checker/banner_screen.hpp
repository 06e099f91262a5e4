#pragma once
// The checker's screen: the shaded background, the banner and credit windows, and the watch window
// whose interior takes the pass's console output.
#include "screen/window_kit.hpp"

namespace velbor::checker {

inline constexpr WindowSpec kBannerWindow{
    .row = 4,
    .column = 6,
    .height = 6,
    .width = 70,
    .interior_attr = ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
    .frame_attr = ColorAttr(PcColour::kYellow, PcColour::kRed),
    .frame = FrameStyle::kDouble,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = false};
inline constexpr WindowSpec kCreditWindow{
    .row = 13,
    .column = 41,
    .height = 4,
    .width = 37,
    .interior_attr = ColorAttr(PcColour::kLightCyan, PcColour::kRed),
    .frame_attr = ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
    .frame = FrameStyle::kSingle,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = false};
inline constexpr WindowSpec kWatchWindow{
    .row = 15,
    .column = 5,
    .height = 6,
    .width = 35,
    .interior_attr = ColorAttr(PcColour::kYellow, PcColour::kBlack),
    .frame_attr = ColorAttr(PcColour::kYellow, PcColour::kBlue),
    .frame = FrameStyle::kDoubleAcross,
    .shadow_attr = kShadowAttr,
    .shadow = ShadowKind::kRight,
    .grow_from_centre = true};

// The banner screen's three windows, in the order they opened.
struct [[nodiscard]] BannerWindows {
  WindowHandle banner;
  WindowHandle credit;
  WindowHandle watch;

  // Watch, credit, banner: the shaded background is back.
  void Close() {
    watch.Close();
    credit.Close();
    banner.Close();
  }
};

// Leaves the watch window current: the console writes into its interior from its top-left cell.
BannerWindows ShowBannerScreen(WindowKit& kit, Console& console);

}  // namespace velbor::checker
