#pragma once
// velbor -q: the pass without a screen, silent on success; each record a node held and the error
// the run ends with on standard error.
#include <memory>

#include "checker/run_frame.hpp"

namespace velbor::checker {

// `list`: each change on standard output once it is logged (--list).
std::unique_ptr<VelborMode> QuietPassMode(bool list);

}  // namespace velbor::checker
