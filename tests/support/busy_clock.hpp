#pragma once
// The virtual clock of a busy machine: every sleep lasts `stretch` times as long as it asked for,
// as a loaded machine wakes a sleeper late. A wait that counts its pauses instead of reading the
// clock lasts `stretch` times too long here.
#include "clock/virtual_clock.hpp"

namespace velbor::test {

class BusyClock final : public Clock {
 public:
  BusyClock(int stretch, double seconds_since_midnight)
      : time_(DosDate{1991, 3, 15, 5}, seconds_since_midnight), stretch_(stretch) {}

  DosDate Date() override { return time_.Date(); }
  DosTime TimeOfDay() override { return time_.TimeOfDay(); }
  void Sleep(std::chrono::milliseconds duration) override {
    ++sleeps_;
    time_.Sleep(duration * stretch_);
  }
  std::chrono::steady_clock::time_point Now() override { return time_.Now(); }

  int sleeps() const { return sleeps_; }
  long long slept_ms() const { return time_.slept_ms(); }  // as the clock measured it
  VirtualClock& time() { return time_; }

 private:
  VirtualClock time_;
  int stretch_;
  int sleeps_ = 0;
};

}  // namespace velbor::test
