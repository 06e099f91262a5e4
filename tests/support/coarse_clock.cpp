#include "support/coarse_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace velbor::test {

void LetTheClockPass() {
  using namespace std::chrono_literals;
  timespec start{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  for (timespec now = start; now.tv_sec <= start.tv_sec + 1;) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the clock stands still";
    std::this_thread::sleep_for(10ms);
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  }
}

}  // namespace velbor::test
