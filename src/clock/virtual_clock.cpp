#include "clock/virtual_clock.hpp"

#include <cmath>

namespace velbor {

DosTime VirtualClock::TimeOfDay() {
  const long long cs = centiseconds_;
  return DosTime{static_cast<int>(cs / 360000), static_cast<int>(cs / 6000 % 60),
                 static_cast<int>(cs / 100 % 60), static_cast<int>(cs % 100)};
}

void VirtualClock::SetSecondsSinceMidnight(double seconds) {
  centiseconds_ = std::llround(seconds * 100) % kCentisecondsPerDay;
}

void VirtualClock::Sleep(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  slept_ms_ += ms;
  sleeps_ms_.push_back(ms);
  remainder_us_ += ms * 1000;
  centiseconds_ += remainder_us_ / 10000;
  remainder_us_ %= 10000;
  // The date is the one the test set: tests that cross midnight look only at the time of day.
  centiseconds_ %= kCentisecondsPerDay;
  if (on_sleep) on_sleep(slept_ms_);
}

std::chrono::steady_clock::time_point VirtualClock::Now() {
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(slept_ms_));
}

}  // namespace velbor
