#pragma once
// velbor --undo: the last run that changed a record put back (undo_run); each put-back printed,
// each record left as it is and each a node held on standard error, then the summary.
#include <memory>

#include "checker/run_frame.hpp"

namespace velbor::checker {

// `dry_run` (-n): what it would put back, nothing written. `quiet` (-q): silent on success, the
// records left and held still said on standard error.
std::unique_ptr<VelborMode> UndoLastRunMode(bool dry_run, bool quiet);

}  // namespace velbor::checker
