#pragma once
// Ctrl-Break from outside: SIGINT, SIGTERM and SIGHUP set the flag of the one BreakSignals that
// catches them and make a descriptor readable, so that a blocked key read sees the signal even
// when it came just before the read began to wait.
#include <atomic>

namespace velbor {

class BreakSignals {
 public:
  // From now on the three signals set `raised` (the last BreakSignals made is the one they set).
  explicit BreakSignals(std::atomic<bool>& raised);
  // The signals stay taken but find nothing to set: one that comes while the program winds down
  // changes nothing, and writes nowhere the flag used to be.
  ~BreakSignals();
  BreakSignals(const BreakSignals&) = delete;
  BreakSignals& operator=(const BreakSignals&) = delete;

  // Empties the descriptor again, when these are the signals' target.
  void TakeWake() const;

 private:
  std::atomic<bool>* raised_;
};

// The descriptor to wait on beside the keyboard, or -1 while nothing catches the signals.
int BreakWakeFd();

}  // namespace velbor
