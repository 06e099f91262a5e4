#include "checker/share_wait.hpp"

#include <utility>

#include "signals/stop_signals.hpp"

namespace velbor::checker {

DosError RetryWhileHeld(Console& console, Clock& clock, const RetryWait& wait, DosError held,
                        const std::function<DosError()>& attempt) {
  DosError answer = DosError::kNone;
  // Counted from before the try: a stop that the try's hold put off comes at the hold's end,
  // before the pause.
  unsigned long job_signals = 0;
  RetryUntil(
      clock, wait,
      [&] {
        job_signals = JobSignalCount();
        answer = attempt();
        return answer != held;
      },
      [&](std::chrono::milliseconds pause) {
        // The console's wait: Ctrl-Break ends it, and the program, at once, unless the wait is
        // part of a change under way (a hold on the break flag stands).
        console.Delay(pause);
        return JobSignalCount() != job_signals ? PauseEnd::kStopped : PauseEnd::kCounted;
      });
  return answer;
}

DosError TryThenRetryWhileHeld(Console& console, Clock& clock, const RetryWait& wait, DosError held,
                               const std::function<DosError()>& attempt) {
  const DosError first = attempt();
  if (first != held) return first;
  // The wait goes on as though it had begun with that try: its answer is the first one the wait
  // sees, and a pause follows it.
  bool replayed = false;
  return RetryWhileHeld(console, clock, wait, held, [&] {
    if (!std::exchange(replayed, true)) return first;
    return attempt();
  });
}

}  // namespace velbor::checker
