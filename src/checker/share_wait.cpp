#include "checker/share_wait.hpp"

namespace velbor::checker {

DosError RetryWhileHeld(Console& console, const RetryWait& wait, DosError held,
                        const std::function<DosError()>& attempt) {
  DosError answer = DosError::None;
  RetryUntil(
      console.clock(), wait,
      [&] {
        answer = attempt();
        return answer != held;
      },
      [&](std::chrono::milliseconds pause) { console.Delay(pause); });
  return answer;
}

}  // namespace velbor::checker
