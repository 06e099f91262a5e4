#pragma once
// One screen that exercises the whole text layer: a shaded background, framed and shadowed windows
// (one grown from its centre), titles, centred lines and console output with control bytes and
// bytes that terminals take for controls. The show_scene program draws it on its terminal; tests
// draw it on a grid of their own and compare.
#include <string_view>

#include "screen/console.hpp"
#include "screen/window_kit.hpp"

namespace velbor::test {

// ESC, BEL, CR, LF and CSI (0x9B) in a user name.
inline constexpr std::string_view kNastyName =
    "Ne\x1b[2Jo\x07n\r\nX\x9b"
    "31mY";

// The checker's three windows, with texts of the scene's own.
void DrawShowScene(WindowKit& kit, Console& console);

}  // namespace velbor::test
