#include "clock/retry_wait.hpp"

#include <cmath>

namespace velbor {

double SecondsSinceMidnight(Clock& clock) {
  const DosTime now = clock.TimeOfDay();
  return now.hour * 3600.0 + now.minute * 60.0 + now.second + now.hundredths / 100.0;
}

bool TimedOut(Clock& clock, double start, std::int16_t limit_s) {
  // Counted in whole hundredths: 22.34 - 12.34 in binary floating point falls just short of 10.
  const long long now_cs = std::llround(SecondsSinceMidnight(clock) * 100);
  long long start_cs = std::llround(start * 100);
  if (now_cs < start_cs) start_cs -= kCentisecondsPerDay;
  return (now_cs - start_cs) / 100 >= limit_s;  // truncated toward zero to whole seconds
}

bool RetryUntil(Clock& clock, const RetryWait& wait, const std::function<bool()>& attempt,
                const std::function<PauseEnd(std::chrono::milliseconds)>& pause) {
  // The start is read on the measure's own clock only.
  const bool by_time_of_day = wait.measure == WaitMeasure::kTimeOfDay;
  double start_of_day = 0.0;
  std::chrono::steady_clock::time_point start{};
  const auto begin = [&] {
    if (by_time_of_day) {
      start_of_day = SecondsSinceMidnight(clock);
    } else {
      start = clock.Now();
    }
  };
  const auto limit_s = static_cast<std::int16_t>(wait.limit.count());
  begin();
  for (;;) {
    if (attempt()) return true;
    if (pause(wait.pause) == PauseEnd::kStopped) {
      begin();
    } else if (by_time_of_day ? TimedOut(clock, start_of_day, limit_s)
                              : clock.Now() - start >= wait.limit) {
      return false;
    }
  }
}

}  // namespace velbor
