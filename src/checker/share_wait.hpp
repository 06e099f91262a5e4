#pragma once
// Waiting out another program that holds the user file, one of its records or the log: try, and
// while the answer says "held", pause and try again until the wait's time is up.
#include <chrono>
#include <functional>

#include "clock/clock.hpp"
#include "clock/retry_wait.hpp"
#include "dos/dos_error.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// The user file and its records: a pause of 500 ms after every try, until 10 whole seconds have
// passed since the first (by the time of day, so across midnight too).
inline constexpr RetryWait kShareWait{std::chrono::milliseconds(500), std::chrono::seconds(10),
                                      WaitMeasure::kTimeOfDay};

// The attempt's last answer: `held` only when it still answered so after the wait ran out. Every
// pause is the console's Delay (the screen shown, then a sleep on the console's clock), which
// Ctrl-Break ends at once, and the program with it, unless a hold on the break flag stands; the
// wait's time is read on `clock`. A stop (Ctrl-Z) during the wait begins it again at the
// continue: the time stopped is the sysop's, not the holder's.
DosError RetryWhileHeld(Console& console, Clock& clock, const RetryWait& wait, DosError held,
                        const std::function<DosError()>& attempt);
// The same for what is let through at the first try nearly always (a record's lock, the log's):
// that try comes before the clock is read, so it costs no read of the clock, and a wait is timed
// from just after it.
DosError TryThenRetryWhileHeld(Console& console, Clock& clock, const RetryWait& wait, DosError held,
                               const std::function<DosError()>& attempt);

}  // namespace velbor::checker
