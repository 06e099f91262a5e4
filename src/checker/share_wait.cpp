#include "checker/share_wait.hpp"

#include <cmath>

namespace velbor::checker {

namespace {
constexpr long long kCentisecondsPerDay = 86400LL * 100;
constexpr std::int16_t kWaitLimitS = 10;
constexpr std::chrono::milliseconds kRetryPause{500};
}  // namespace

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

DosError RetryWhileHeld(Console& console, DosError held, const std::function<DosError()>& attempt) {
  const double start = SecondsSinceMidnight(console.clock());
  for (;;) {
    const DosError answer = attempt();
    if (answer != held) return answer;
    // The pause comes before the test, so the last failed try is followed by one too.
    console.Delay(kRetryPause);
    if (TimedOut(console.clock(), start, kWaitLimitS)) return held;
  }
}

}  // namespace velbor::checker
