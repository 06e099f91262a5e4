#pragma once
// The start-up logo that both programs show first.
#include <chrono>
#include <string_view>

#include "graphics/graph.hpp"
#include "screen/console.hpp"

namespace velbor {

inline constexpr std::chrono::milliseconds kLogoHold{3000};

// Registers the five drivers, switches to graphics mode, draws the logo, holds it on the
// console's clock (no key is read) and returns to a blank text screen, the cursor at home.
// Ctrl-Break ends the hold at once, and the program on that blank text screen (Console's
// CheckBreak). When the display cannot be set up it reports so in one line at the console's
// cursor and halts with 1.
void ShowLogo(Console& console, Graph& graph);

// "<label>: " and the text for the graphics status (which is read and so reset), then halts
// with 1.
[[noreturn]] void ReportGraphFailure(Console& console, Graph& graph, std::string_view label);

}  // namespace velbor
