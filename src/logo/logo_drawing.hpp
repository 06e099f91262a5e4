#pragma once
// The logo's picture: the drawing steps between InitGraph and the hold.
#include <string_view>

#include "graphics/graph.hpp"

namespace velbor {

inline constexpr std::string_view kProductLine = " Tarnwick Software Product ";
inline constexpr std::string_view kNoticeFirstLine = "Copyright (c) 1991 Tarnwick Software";
inline constexpr std::string_view kNoticeSecondLine = "All Rights Reserved";

// Draws the logo on a freshly initialised graphics screen; the results are not examined.
void DrawLogo(Graph& graph);

}  // namespace velbor
