#pragma once
// velbor -n: the pass read and decided as a run would, nothing written; each change printed as
// the log would get it, then the summary of what a run would do.
#include <memory>

#include "checker/level_override.hpp"
#include "checker/run_frame.hpp"

namespace velbor::checker {

// `levels`: decided with in place of velbor.cfg's. `quiet` (-q): the change lines alone.
std::unique_ptr<VelborMode> DryRunMode(const LevelOverride& levels, bool quiet);

}  // namespace velbor::checker
