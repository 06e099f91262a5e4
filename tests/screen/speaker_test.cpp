// The speaker: tones on a tone generator as the PC's timer divides its clock, and away from a
// virtual console (no generator) each tone's start ringing the bell once.
#include "screen/speaker.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pty_pair.hpp"

namespace velbor::test {
namespace {

class RecordingTone final : public ToneGenerator {
 public:
  explicit RecordingTone(std::vector<unsigned long>& divisors) : divisors_(divisors) {}
  void SetDivisor(unsigned long divisor) override { divisors_.push_back(divisor); }

 private:
  std::vector<unsigned long>& divisors_;
};

TEST(PcSpeaker, tones_set_the_timer_divisor_and_silence_sets_zero) {
  std::vector<unsigned long> divisors;
  int bells = 0;
  {
    PcSpeaker speaker(std::make_unique<RecordingTone>(divisors), [&] { ++bells; });
    speaker.Sound(900);
    speaker.Sound(1193180);
    speaker.NoSound();
    speaker.Sound(0);  // silence, as NoSound
    speaker.Sound(440);
  }  // still sounding: the speaker's end silences it
  EXPECT_EQ(divisors, (std::vector<unsigned long>{1325, 1, 0, 0, 2711, 0}));
  EXPECT_EQ(bells, 0);
}

TEST(PcSpeaker, a_terminal_that_is_no_virtual_console_has_no_tone_generator) {
  PtyPair pty(80, 25);
  EXPECT_EQ(OpenConsoleTone(pty.terminal_fd()), nullptr);
  EXPECT_EQ(OpenConsoleTone(-1), nullptr);
}

TEST(PcSpeaker, without_a_console_tone_every_new_tone_rings_the_bell) {
  PtyPair pty(80, 25);  // a terminal, but no virtual console
  for (const int fd : {-1, pty.terminal_fd()}) {
    int bells = 0;
    PcSpeaker speaker(fd, [&] { ++bells; });
    speaker.Sound(900);
    speaker.Sound(950);
    speaker.Sound(950);  // the same tone goes on
    speaker.NoSound();
    speaker.NoSound();
    speaker.Sound(950);
    speaker.Sound(0);  // silence, as NoSound
    EXPECT_EQ(bells, 3) << "fd " << fd;
  }
}

}  // namespace
}  // namespace velbor::test
