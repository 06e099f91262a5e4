#include <ctime>
#include <thread>

#include "clock/clock.hpp"

namespace velbor {

namespace {
std::tm LocalNow(long* hundredths) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  if (hundredths != nullptr) *hundredths = now.tv_nsec / 10'000'000;
  return local;
}
}  // namespace

DosDate SystemClock::Date() {
  const std::tm local = LocalNow(nullptr);
  return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

DosTime SystemClock::TimeOfDay() {
  long hundredths = 0;
  const std::tm local = LocalNow(&hundredths);
  // A leap second shows as 59, as DOS never knew of second 60.
  return DosTime{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                 static_cast<int>(hundredths)};
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  // sleep_for waits on the steady clock, so a change of the wall clock does not stretch it.
  std::this_thread::sleep_for(duration);
}

std::chrono::steady_clock::time_point SystemClock::Now() {
  return std::chrono::steady_clock::now();
}

}  // namespace velbor
