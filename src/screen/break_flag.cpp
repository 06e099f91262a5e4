#include "screen/break_flag.hpp"

namespace velbor {

void BreakFlag::Clear() {
  raised_.store(false, std::memory_order_relaxed);
  if (signals_) signals_->TakeWake();
}

void BreakFlag::TakeStaleWake() const {
  // The handler raises the flag before it writes the byte, and runs whole between two steps of
  // the program: emptied first and then looked at, the flag misses no signal, and a signal after
  // the look leaves its byte for the next wait.
  if (signals_) signals_->TakeWake();
}

}  // namespace velbor
