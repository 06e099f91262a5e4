#pragma once
// The one way the programs reach time: the DOS date and time of day, and waits.
#include <chrono>
#include <cstdint>
#include <span>

namespace velbor {

struct DosDate {
  int year = 1980;
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int day_of_week = 2;  // 0 Sunday .. 6 Saturday, as DOS function 2Ah gives it
};

// The time of day counts in hundredths, as DOS gives it.
inline constexpr long long kCentisecondsPerDay = 86400LL * 100;

struct DosTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDate Date() = 0;
  virtual DosTime TimeOfDay() = 0;
  // Waits on the monotonic clock; the time of day is not consulted.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // The same wait, ended early as soon as one of `wake_fds` is readable (an entry of -1 is none);
  // whether one was. A clock that cannot watch descriptors (a test's) sleeps the whole time.
  virtual bool SleepUnlessWoken(std::chrono::milliseconds duration, std::span<const int> wake_fds) {
    (void)wake_fds;
    Sleep(duration);
    return false;
  }
  // The monotonic clock, for measuring how long a wait has lasted: it never goes back, and no
  // change of the wall clock moves it.
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

// The local wall clock and real sleeps.
class SystemClock final : public Clock {
 public:
  DosDate Date() override;
  DosTime TimeOfDay() override;
  void Sleep(std::chrono::milliseconds duration) override;
  // poll on the descriptors, the time that passed measured on the monotonic clock: a signal that
  // interrupts it (a stop, a continue) neither ends nor stretches the wait.
  bool SleepUnlessWoken(std::chrono::milliseconds duration, std::span<const int> wake_fds) override;
  std::chrono::steady_clock::time_point Now() override;
};

}  // namespace velbor
