#pragma once
// Waiting out a holder: try, and while the try fails, pause and try again until the wait's time is
// up. The time is measured on the clock the wait was given, once before the first try and after
// every pause, never by adding up the pauses: on a busy machine a pause lasts longer than asked,
// and it is the time that passed that counts.
#include <chrono>
#include <cstdint>
#include <functional>

#include "clock/clock.hpp"

namespace velbor {

// Hours x 3600 + minutes x 60 + seconds + hundredths / 100, added in that order.
double SecondsSinceMidnight(Clock& clock);
// Whether at least `limit_s` whole seconds have passed since the time of day `start`, also when
// midnight lies between.
bool TimedOut(Clock& clock, double start, std::int16_t limit_s);

enum class WaitMeasure {
  kTimeOfDay,  // whole seconds by the time of day (TimedOut), across midnight, as DOS times it
  kMonotonic,  // the monotonic clock: a change of the wall clock neither ends nor stretches it
};

struct RetryWait {
  std::chrono::milliseconds pause{};
  std::chrono::seconds limit{};
  WaitMeasure measure = WaitMeasure::kMonotonic;
};

// How a pause ended: its time counts toward the wait, or the program was stopped since the try
// before it (Ctrl-Z) and has been continued. The time a program spends stopped is not the
// holder's: the wait begins again at the continue.
enum class PauseEnd { kCounted, kStopped };

// Calls `attempt` until it answers true. Every false answer is followed by `pause` (a sleep of
// `wait.pause` on `clock`, the last failed try's too), and then by the test whether `wait.limit`
// has passed since just before the first try, or since the pause that ended kStopped. Whether an
// attempt succeeded.
bool RetryUntil(Clock& clock, const RetryWait& wait, const std::function<bool()>& attempt,
                const std::function<PauseEnd(std::chrono::milliseconds)>& pause);

}  // namespace velbor
