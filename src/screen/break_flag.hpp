#pragma once
// Ctrl-Break: raised from a signal handler or by the Ctrl-C key, acted on by the console at its
// next output or key read.
#include <atomic>

namespace velbor {

class BreakFlag {
 public:
  BreakFlag() = default;
  // A flag that catches the signals lets go of them: one that comes later, while the program
  // winds down, finds no flag to raise.
  ~BreakFlag();
  BreakFlag(const BreakFlag&) = delete;
  BreakFlag& operator=(const BreakFlag&) = delete;

  void Raise() { raised_.store(true, std::memory_order_relaxed); }
  bool raised() const { return raised_.load(std::memory_order_relaxed); }
  void Clear();

  // SIGINT, SIGTERM and SIGHUP raise this flag from now on.
  void CatchSignals();

 private:
  std::atomic<bool> raised_{false};
};

}  // namespace velbor
