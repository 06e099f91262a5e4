/*
 * Sounds tones through the Linux console's tone generator or, without one, rings the bell when the
 * pitch changes, with hertz_ holding the current pitch.
 */
#include "screen/speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <utility>

namespace velbor {

namespace {

class ConsoleTone final : public ToneGenerator {
 public:
  explicit ConsoleTone(int fd) : fd_(fd) {}
  void SetDivisor(unsigned long divisor) override { ioctl(fd_, KIOCSOUND, divisor); }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ToneGenerator> OpenConsoleTone(int tty_fd) {
  // Only a virtual console answers KDGKBTYPE; silencing it shows whether we may sound it.
  char keyboard_type = 0;
  if (tty_fd >= 0 && ioctl(tty_fd, KDGKBTYPE, &keyboard_type) == 0 &&
      ioctl(tty_fd, KIOCSOUND, 0) == 0) {
    return std::make_unique<ConsoleTone>(tty_fd);
  }
  return nullptr;
}

PcSpeaker::PcSpeaker(std::unique_ptr<ToneGenerator> tone, std::function<void()> ring_bell)
    : tone_(std::move(tone)), ring_bell_(std::move(ring_bell)) {}

PcSpeaker::~PcSpeaker() {
  if (hertz_ != 0) NoSound();
}

void PcSpeaker::Sound(int hertz) {
  if (hertz <= 0) {
    NoSound();
    return;
  }
  if (tone_) {
    // 440 Hz gives 1193180 / 440 = 2711, the fraction dropped.
    tone_->SetDivisor(static_cast<unsigned long>(ToneGenerator::kTimerHertz / hertz));
  } else if (hertz != hertz_ && ring_bell_) {
    // Asking again for the pitch already sounding rings nothing; after NoSound hertz_ is 0, so the
    // same pitch rings again.
    ring_bell_();
  }
  hertz_ = hertz;
}

void PcSpeaker::NoSound() {
  if (tone_) tone_->SetDivisor(0);
  hertz_ = 0;
}

}  // namespace velbor
