// The speaker away from a virtual console: each tone's start rings the bell once.
#include "screen/speaker.hpp"

#include <gtest/gtest.h>

#include "pty_pair.hpp"

namespace velbor::test {
namespace {

TEST(PcSpeaker, without_a_console_tone_every_new_tone_rings_the_bell) {
  PtyPair pty(80, 25);  // a terminal, but no virtual console
  for (const int fd : {-1, pty.terminal_fd()}) {
    int bells = 0;
    PcSpeaker speaker(fd, [&] { ++bells; });
    EXPECT_FALSE(speaker.console_tone());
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
