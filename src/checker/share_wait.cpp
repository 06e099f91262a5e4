#include "checker/share_wait.hpp"

namespace velbor::checker {

DosError RetryWhileHeld(Console& console, Clock& clock, const RetryWait& wait, DosError held,
                        const std::function<DosError()>& attempt) {
  DosError answer = DosError::kNone;
  RetryUntil(
      clock, wait,
      [&] {
        answer = attempt();
        return answer != held;
      },
      [&](std::chrono::milliseconds pause) {
        console.Present();
        clock.Sleep(pause);
      });
  return answer;
}

}  // namespace velbor::checker
