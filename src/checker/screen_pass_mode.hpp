#pragma once
// velbor without options: the logo, the banner screen and the pass in its watch window on the
// terminal (a transcript on standard output without one), then the summary under it.
#include <memory>

#include "checker/run_frame.hpp"

namespace velbor::checker {

// `list`: each change on standard output too (--list), under the screen once it is gone.
std::unique_ptr<VelborMode> ScreenPassMode(bool list);

}  // namespace velbor::checker
