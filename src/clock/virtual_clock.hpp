#pragma once
// A clock for tests: time stands still until somebody sleeps, and every sleep moves the time of day
// and the monotonic clock on by exactly its length (the time of day across midnight into the next
// day). For a timeline that one process makes alone: processes that race each other run on the
// system clock.
#include <functional>
#include <vector>

#include "clock/clock.hpp"

namespace velbor {

class VirtualClock final : public Clock {
 public:
  VirtualClock() = default;
  VirtualClock(DosDate date, double seconds_since_midnight) : date_(date) {
    SetSecondsSinceMidnight(seconds_since_midnight);
  }

  DosDate Date() override { return date_; }
  DosTime TimeOfDay() override;
  void Sleep(std::chrono::milliseconds duration) override;
  // The sleeps so far: setting the time of day does not move it.
  std::chrono::steady_clock::time_point Now() override;

  void SetSecondsSinceMidnight(double seconds);
  // Milliseconds slept in all, and each sleep in order.
  long long slept_ms() const { return slept_ms_; }
  const std::vector<long long>& sleeps_ms() const { return sleeps_ms_; }
  // Called after every sleep, with the total slept so far; lets a test act "while we wait".
  std::function<void(long long slept_ms)> on_sleep;

 private:
  DosDate date_{1991, 3, 15, 5};
  long long centiseconds_ = 0;  // since midnight, < 8640000
  long long remainder_us_ = 0;  // sub-centisecond part of the sleeps
  long long slept_ms_ = 0;
  std::vector<long long> sleeps_ms_;
};

}  // namespace velbor
