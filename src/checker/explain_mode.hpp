#pragma once
// velbor --explain NAME or '#N': why the pass decides as it does on each record of that name
// (every one, letter case ignored as the board does) or number. It reads as a dry run does and
// writes nothing; a lookup that finds no record is said and ends the run with 1.
#include <memory>
#include <vector>

#include "checker/level_override.hpp"
#include "checker/run_frame.hpp"
#include "checker/user_lookup.hpp"

namespace velbor::checker {

// `levels`: decided with in place of velbor.cfg's. `json`: one JSON document instead of the text.
std::unique_ptr<VelborMode> ExplainMode(std::vector<UserLookup> lookups,
                                        const LevelOverride& levels, bool json);

}  // namespace velbor::checker
