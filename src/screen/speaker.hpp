#pragma once
// The PC speaker: Sound starts a tone that lasts until the next Sound or NoSound.
#include <functional>
#include <memory>
#include <utility>

namespace velbor {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(int hertz) = 0;
  virtual void NoSound() = 0;
};

// A tone generator driven as the PC's timer drives the speaker: the timer's clock divided by the
// divisor is the tone; 0 is silence.
class ToneGenerator {
 public:
  static constexpr long kTimerHertz = 1'193'180;  // the PC's timer clock

  virtual ~ToneGenerator() = default;
  virtual void SetDivisor(unsigned long divisor) = 0;
};

// The Linux console's tone generator (KIOCSOUND) on the virtual console tty_fd, when the program
// may sound it there; nullptr elsewhere (a terminal emulator, no terminal at all).
std::unique_ptr<ToneGenerator> OpenConsoleTone(int tty_fd);

// Sound and NoSound on a tone generator; without one, the start of every tone rings the terminal
// bell.
class PcSpeaker final : public Speaker {
 public:
  // tone: the generator, or nullptr; ring_bell: the bell of the screen.
  PcSpeaker(std::unique_ptr<ToneGenerator> tone, std::function<void()> ring_bell);
  // The console's tone generator where tty_fd (-1 for none) is a virtual console that has one.
  PcSpeaker(int tty_fd, std::function<void()> ring_bell)
      : PcSpeaker(OpenConsoleTone(tty_fd), std::move(ring_bell)) {}
  ~PcSpeaker() override;  // a tone still sounding stops
  PcSpeaker(const PcSpeaker&) = delete;
  PcSpeaker& operator=(const PcSpeaker&) = delete;

  void Sound(int hertz) override;
  void NoSound() override;

 private:
  std::unique_ptr<ToneGenerator> tone_;
  std::function<void()> ring_bell_;
  int hertz_ = 0;  // of the tone sounding, 0 when silent
};

}  // namespace velbor
