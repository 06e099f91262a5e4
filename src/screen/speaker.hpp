#pragma once
// The PC speaker: Sound starts a tone that lasts until the next Sound or NoSound.
#include <functional>

namespace velbor {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(int hertz) = 0;
  virtual void NoSound() = 0;
};

// The Linux console's tone generator (KIOCSOUND) where the program runs on a virtual console that
// lets it sound; elsewhere the start of every tone rings the terminal bell.
class PcSpeaker final : public Speaker {
 public:
  // tty_fd: the terminal the program runs on, -1 for none; ring_bell: the bell of the screen.
  PcSpeaker(int tty_fd, std::function<void()> ring_bell);
  ~PcSpeaker() override;  // a tone still sounding stops
  PcSpeaker(const PcSpeaker&) = delete;
  PcSpeaker& operator=(const PcSpeaker&) = delete;

  void Sound(int hertz) override;
  void NoSound() override;

  bool console_tone() const { return tone_fd_ >= 0; }

 private:
  int tone_fd_ = -1;  // the virtual console, when its tone generator serves us
  std::function<void()> ring_bell_;
  int hertz_ = 0;  // of the tone sounding, 0 when silent
};

}  // namespace velbor
