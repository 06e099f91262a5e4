#include "screen/break_flag.hpp"

#include <csignal>

#include "screen/private/break_wake.hpp"
#include "screen/private/wake_pipe.hpp"

namespace velbor {

namespace {
std::atomic<BreakFlag*> g_signal_target{nullptr};
WakePipe g_wake;

extern "C" void OnBreakSignal(int) {
  if (BreakFlag* flag = g_signal_target.load()) flag->Raise();
  g_wake.Wake();
}
}  // namespace

BreakFlag::~BreakFlag() {
  BreakFlag* self = this;
  g_signal_target.compare_exchange_strong(self, nullptr);
}

int BreakWakeFd() {
  return g_wake.read_fd();
}

void BreakFlag::Clear() {
  raised_.store(false, std::memory_order_relaxed);
  if (g_signal_target.load() == this) g_wake.Drain();
}

void BreakFlag::CatchSignals() {
  g_wake.Open();
  g_signal_target.store(this);
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes up and sees the flag
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace velbor
