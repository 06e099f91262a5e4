#pragma once
// The checker's screen: the shaded background, the banner and credit windows, and the watch window
// whose interior takes the pass's console output.
#include "screen/window_kit.hpp"

namespace velbor {

inline constexpr std::string_view kMakerNotice =
    " (C) Copyright 1991 Tarnwick Software - All Rights Reserved ";
// At most 35 characters, the width of the credit window's interior.
inline constexpr std::string_view kLockingNotice = "Copyright Buffalo Creek Software";

// Leaves the watch window current: the console writes into its interior from its top-left cell.
void ShowBannerScreen(WindowKit& kit, Console& console);

}  // namespace velbor
