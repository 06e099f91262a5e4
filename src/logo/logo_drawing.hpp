#pragma once
// The logo's picture: the drawing steps between InitGraph and the hold.
#include <string_view>

#include "graphics/graph.hpp"

namespace velbor {

// Draws the logo on a freshly initialised graphics screen; the results are not examined.
void DrawLogo(Graph& graph);

}  // namespace velbor
