#pragma once
// Ctrl-Break: raised from a signal handler or by the Ctrl-C key, acted on by the console at its
// next output or key read and in every wait, at once, unless a hold stands: then it waits for the
// hold's end.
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
  // Readable once a signal has raised the flag, for a wait to watch; -1 while no signal can.
  int wake_fd() const { return signals_ ? BreakWakeFd() : -1; }
  // Empties that descriptor when it woke a wait but the flag is not raised (a signal from before
  // this flag caught them).
  void TakeStaleWake() const;

  // While a Hold stands, Ctrl-Break waits: the console acts on none and no wait ends early for
  // one. Holds nest; the program thread alone counts them.
  class Hold {
   public:
    explicit Hold(BreakFlag& flag) : flag_(flag) { ++flag_.holds_; }
    ~Hold() { --flag_.holds_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    BreakFlag& flag_;
  };
  bool held() const { return holds_ > 0; }

 private:
  std::atomic<bool> raised_{false};
  int holds_ = 0;
  std::optional<BreakSignals> signals_;  // declared last: it lets go before the flag goes
};

}  // namespace velbor
