#pragma once
// The checker's screen: the shaded background, the banner and credit windows, and the watch window
// whose interior takes the pass's console output.
#include "screen/window_kit.hpp"

namespace velbor::checker {

// Leaves the watch window current: the console writes into its interior from its top-left cell.
void ShowBannerScreen(WindowKit& kit, Console& console);

}  // namespace velbor::checker
