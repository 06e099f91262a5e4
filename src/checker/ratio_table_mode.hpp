#pragma once
// velbor --ratio-table: a dry run's pass, then how many users a run would downgrade and upgrade at
// each ratio level around the one decided with.
#include <memory>

#include "checker/level_override.hpp"
#include "checker/run_frame.hpp"

namespace velbor::checker {

// `levels`: decided with in place of velbor.cfg's.
std::unique_ptr<VelborMode> RatioTableMode(const LevelOverride& levels);

}  // namespace velbor::checker
