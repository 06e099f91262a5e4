#pragma once
// A speaker for tests: every tone with its frequency, start and length on the virtual clock.
#include <vector>

#include "clock/virtual_clock.hpp"
#include "screen/speaker.hpp"

namespace velbor::test {

struct Tone {
  int hertz = 0;
  long long start_ms = 0;
  long long length_ms = 0;  // -1 while it still sounds
  friend bool operator==(const Tone&, const Tone&) = default;
};

class RecordingSpeaker final : public Speaker {
 public:
  explicit RecordingSpeaker(const VirtualClock& clock) : clock_(clock) {}

  void Sound(int hertz) override {
    End();
    tones.push_back(Tone{hertz, clock_.slept_ms(), -1});
  }
  void NoSound() override { End(); }
  bool sounding() const { return !tones.empty() && tones.back().length_ms < 0; }

  std::vector<Tone> tones;

 private:
  void End() {
    if (sounding()) tones.back().length_ms = clock_.slept_ms() - tones.back().start_ms;
  }

  const VirtualClock& clock_;
};

}  // namespace velbor::test
