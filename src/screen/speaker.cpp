#include "screen/speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <utility>

namespace velbor {

namespace {
constexpr long kTimerHertz = 1'193'180;  // the PC's timer clock, which the tone divides
}  // namespace

PcSpeaker::PcSpeaker(int tty_fd, std::function<void()> ring_bell)
    : ring_bell_(std::move(ring_bell)) {
  // Only a virtual console answers KDGKBTYPE; silencing it shows whether we may sound it.
  char keyboard_type = 0;
  if (tty_fd >= 0 && ioctl(tty_fd, KDGKBTYPE, &keyboard_type) == 0 &&
      ioctl(tty_fd, KIOCSOUND, 0) == 0) {
    tone_fd_ = tty_fd;
  }
}

PcSpeaker::~PcSpeaker() {
  if (hertz_ != 0) NoSound();
}

void PcSpeaker::Sound(int hertz) {
  if (hertz <= 0) {
    NoSound();
    return;
  }
  if (tone_fd_ >= 0) {
    ioctl(tone_fd_, KIOCSOUND, static_cast<unsigned long>(kTimerHertz / hertz));
  } else if (hertz != hertz_ && ring_bell_) {
    ring_bell_();
  }
  hertz_ = hertz;
}

void PcSpeaker::NoSound() {
  if (tone_fd_ >= 0) ioctl(tone_fd_, KIOCSOUND, 0);
  hertz_ = 0;
}

}  // namespace velbor
