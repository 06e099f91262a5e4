#include "screen/private/resize_signal.hpp"

#include <atomic>
#include <csignal>
#include <mutex>

#include "screen/private/wake_pipe.hpp"

namespace velbor {

namespace {
std::atomic<unsigned long> g_resizes{0};
WakePipe g_wake;

extern "C" void OnResizeSignal(int) {
  g_resizes.fetch_add(1);
  g_wake.Wake();
}
}  // namespace

void CatchResizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_wake.Open();
    struct sigaction action {};
    action.sa_handler = OnResizeSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after it; a wait in poll still returns, and looks again.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
  });
}

unsigned long ResizeCount() {
  return g_resizes.load();
}

int ResizeWakeFd() {
  return g_wake.read_fd();
}

void TakeResizeWake() {
  g_wake.Drain();
}

}  // namespace velbor
