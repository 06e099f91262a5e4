#pragma once
// Ctrl-Break: raised from a signal handler or by the Ctrl-C key, acted on by the console at its
// next output or key read.
#include <atomic>
#include <optional>

#include "signals/break_signals.hpp"

namespace velbor {

class BreakFlag {
 public:
  BreakFlag() = default;
  BreakFlag(const BreakFlag&) = delete;
  BreakFlag& operator=(const BreakFlag&) = delete;

  void Raise() { raised_.store(true, std::memory_order_relaxed); }
  bool raised() const { return raised_.load(std::memory_order_relaxed); }
  void Clear();

  // SIGINT, SIGTERM and SIGHUP raise this flag from now until it goes: one that comes later,
  // while the program winds down, finds no flag to raise.
  void CatchSignals() { signals_.emplace(raised_); }

 private:
  std::atomic<bool> raised_{false};
  std::optional<BreakSignals> signals_;  // declared last: it lets go before the flag goes
};

}  // namespace velbor
