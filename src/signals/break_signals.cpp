/*
 * Signals reach the program through two globals, the target flag and the wake pipe, so both are
 * set up before the handler is installed.
 */
#include "signals/break_signals.hpp"

#include <csignal>
#include <initializer_list>

#include "signals/private/wake_pipe.hpp"

namespace velbor {

namespace {
std::atomic<std::atomic<bool>*> g_target{nullptr};
WakePipe g_wake;

extern "C" void OnBreakSignal(int) {
  // The flag goes up before the wake, so a reader that wakes finds it set.
  if (std::atomic<bool>* raised = g_target.load()) raised->store(true, std::memory_order_relaxed);
  g_wake.Wake();
}
}  // namespace

BreakSignals::BreakSignals(std::atomic<bool>& raised) : raised_(&raised) {
  g_wake.Open();
  g_target.store(raised_);
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes up and sees the flag
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

BreakSignals::~BreakSignals() {
  std::atomic<bool>* self = raised_;
  // Clears the target only if it is still this object's flag; a later BreakSignals keeps its own.
  g_target.compare_exchange_strong(self, nullptr);
}

void BreakSignals::TakeWake() const {
  if (g_target.load() == raised_) g_wake.Drain();
}

int BreakWakeFd() {
  return g_wake.read_fd();
}

}  // namespace velbor
