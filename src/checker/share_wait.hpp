#pragma once
// Waiting out another program that holds the user file or one of its records: try, and while the
// answer says "held", pause 500 ms and try again until 10 whole seconds have passed since the
// first try (by the time of day, so across midnight too).
#include <cstdint>
#include <functional>

#include "clock/clock.hpp"
#include "dos/dos_error.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// Hours x 3600 + minutes x 60 + seconds + hundredths / 100, added in that order.
double SecondsSinceMidnight(Clock& clock);
// Whether at least `limit_s` whole seconds have passed since the time of day `start`, also when
// midnight lies between.
bool TimedOut(Clock& clock, double start, std::int16_t limit_s);

// The attempt's last answer: `held` only when it still answered so after the wait ran out.
DosError RetryWhileHeld(Console& console, DosError held, const std::function<DosError()>& attempt);

}  // namespace velbor::checker
