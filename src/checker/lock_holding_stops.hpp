#pragma once
// A lock of the board's files is tried with stops held back, and they stay held only when the try
// takes it: from just before that try until `held` is reset, right after the unlock (or the close
// that gives the lock back). A try that finds the lock held lets stops through again at once, so
// the pauses of a wait for it run with none held back and a stop then comes at once. Holding costs
// no host call.
#include <optional>

#include "dos/dos_error.hpp"
#include "signals/stop_signals.hpp"

namespace velbor::checker {

template <typename Lock>
DosError LockHoldingStops(std::optional<StopsWait>& held, const Lock& lock) {
  held.emplace();
  const DosError answer = lock();
  if (answer != DosError::kNone) held.reset();  // a stop that came during the try comes now
  return answer;
}

}  // namespace velbor::checker
