#pragma once
// A program's logo step, handed to its run: ShowLogo on the program's display, or nothing where
// a test runs the program in-process.
#include <functional>

namespace velbor {

using LogoStep = std::function<void()>;

}  // namespace velbor
