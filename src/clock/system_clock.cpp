#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <thread>
#include <vector>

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

bool SystemClock::SleepUnlessWoken(std::chrono::milliseconds duration,
                                   std::span<const int> wake_fds) {
  std::vector<pollfd> waiting;
  waiting.reserve(wake_fds.size());
  for (const int fd : wake_fds) waiting.push_back(pollfd{fd, POLLIN, 0});  // poll skips a -1
  const auto end = std::chrono::steady_clock::now() + duration;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = poll(waiting.data(), waiting.size(),
                           static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      // No descriptor to watch after all: the rest of the time is slept through.
      Sleep(std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
      return false;
    }
  }
}

std::chrono::steady_clock::time_point SystemClock::Now() {
  return std::chrono::steady_clock::now();
}

}  // namespace velbor
