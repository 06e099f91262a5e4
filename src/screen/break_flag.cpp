/*
 * Lowers the flag; before CatchSignals there is no wake to take.
 */
#include "screen/break_flag.hpp"

namespace velbor {

void BreakFlag::Clear() {
  raised_.store(false, std::memory_order_relaxed);
  if (signals_) signals_->TakeWake();
}

}  // namespace velbor
