#include "screen/break_flag.hpp"

#include <csignal>

namespace velbor {

namespace {
std::atomic<BreakFlag*> g_signal_target{nullptr};

extern "C" void OnBreakSignal(int) {
  if (BreakFlag* flag = g_signal_target.load()) flag->Raise();
}
}  // namespace

void BreakFlag::CatchSignals() {
  g_signal_target.store(this);
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes up and sees the flag
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace velbor
